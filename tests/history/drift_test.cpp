#include "history/drift.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace gc {
namespace {

// A test whose six slits have the variance `var` each, correlated by `rho`.
DriftPoint Point(double year, const std::array<double, kSlitCount>& wavelength, double var,
                 double rho = 0) {
  DriftPoint p{year, wavelength, {}};
  for (int s = 0; s < kSlitCount; ++s)
    for (int t = 0; t < kSlitCount; ++t) p.covariance[s][t] = s == t ? var : rho * var;
  return p;
}

std::array<double, kSlitCount> Scale(double base, double rate, double year) {
  std::array<double, kSlitCount> w{};
  for (int s = 0; s < kSlitCount; ++s) w[s] = 3000 + 50 * s + base + rate * year;
  return w;
}

TEST(Drift, ExactLineGivesItsRateWithTheWeightedLeastSquaresUncertainty) {
  // Unequal variances: the rate of an exact line does not depend on the weights, its u does.
  std::vector<DriftPoint> points;
  const double years[] = {0, 1, 3, 4};
  const double variances[] = {1e-4, 4e-4, 1e-4, 9e-4};
  for (int i = 0; i < 4; ++i)
    points.push_back(Point(2010 + years[i], Scale(0, 0.03, years[i]), variances[i]));
  const Drift d = FitDrift(points, 2807);
  double sw = 0, swt = 0;
  for (int i = 0; i < 4; ++i) {
    sw += 1 / variances[i];
    swt += years[i] / variances[i];
  }
  double s = 0;
  for (int i = 0; i < 4; ++i) s += (years[i] - swt / sw) * (years[i] - swt / sw) / variances[i];
  for (const SlitDrift& slit : d.slits) {
    ASSERT_TRUE(slit.rate);
    EXPECT_NEAR(*slit.rate, 0.03, 1e-9);
    EXPECT_NEAR(*slit.u, std::sqrt(1 / s), 1e-12);
    EXPECT_NEAR(*slit.fitChi2, 0, 1e-9);
    EXPECT_EQ(slit.fitDof, 2);
  }
  EXPECT_EQ(d.step, 2807);
  EXPECT_EQ(d.dof, 6);
  EXPECT_TRUE(d.significant);
}

// Slits that move together carry one piece of evidence, not six: with fully correlated slits
// the joint test has one degree of freedom and the chi-square of one slit's z.
TEST(Drift, CorrelatedSlitsCountOnce) {
  std::vector<DriftPoint> points;
  for (int i = 0; i < 4; ++i) points.push_back(Point(2000 + i, Scale(0, 0.001, i), 1e-4, 1.0));
  const Drift d = FitDrift(points, 2807);
  EXPECT_EQ(d.dof, 1);
  EXPECT_NEAR(d.chi2, *d.slits[0].z * *d.slits[0].z, 1e-6);
}

TEST(Drift, NoiseAboutAFlatScaleIsRarelySignificant) {
  std::mt19937_64 rng(7);
  std::normal_distribution<double> noise(0, 0.01);
  int significant = 0;
  for (int trial = 0; trial < 200; ++trial) {
    std::vector<DriftPoint> points;
    for (int i = 0; i < 5; ++i) {
      std::array<double, kSlitCount> w = Scale(0, 0, i);
      for (double& x : w) x += noise(rng);
      points.push_back(Point(2000 + 1.5 * i, w, 1e-4));
    }
    significant += FitDrift(points, 2807).significant;
  }
  EXPECT_LT(significant, 25);  // 5 % of 200 is 10
  EXPECT_GT(significant, 0);
}

// A slit takes part only with four tests that have its uncertainty, on two dates or more.
TEST(Drift, SlitsWithoutEnoughTestsAreLeftOut) {
  std::vector<DriftPoint> points;
  for (int i = 0; i < 4; ++i) points.push_back(Point(2000 + i, Scale(0, 0.01, i), 1e-4));
  points[1].covariance[2][2].reset();
  for (int s = 0; s < kSlitCount; ++s) points[1].covariance[2][s].reset();
  const Drift d = FitDrift(points, 2807);
  EXPECT_FALSE(d.slits[2].rate);
  EXPECT_EQ(d.slits[2].tests, 3);
  EXPECT_EQ(d.dof, 5);

  std::vector<DriftPoint> oneDay(4, Point(2000, Scale(0, 0, 0), 1e-4));
  const Drift flat = FitDrift(oneDay, 2807);
  EXPECT_FALSE(flat.pValue);
  EXPECT_FALSE(flat.significant);
  EXPECT_NE(flat.verdict.find("cannot be told"), std::string::npos);
}

// Five tests a year apart named by what they show: a steady rate, one step between two tests,
// one test off the line of the others, and noise about a flat scale. The step and the outlier
// make the straight line misfit, which widens its rate's u; the step or test that explains the
// misfit names the result.
TEST(Drift, TellsADriftFromAJumpAndAnOutlyingTest) {
  struct Case {
    const char* name;
    std::array<double, 5> offset;  // Angstrom on every slit
    DriftKind kind;
    const char* text;
  };
  const std::vector<Case> cases = {
      {"drift", {0, 0.02, 0.04, 0.06, 0.08}, DriftKind::Drift, "The wavelength scale drifts ("},
      {"jump", {0, 0, 0.06, 0.06, 0.06}, DriftKind::Jump, "jumps between t1 and t2"},
      {"outlier", {0, 0, 0.06, 0, 0}, DriftKind::OutlyingTest, "Outlying test t2"},
      {"flat", {0, 0.001, -0.001, 0.0005, 0}, DriftKind::NoDriftSeen, "No drift seen ("},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<DriftPoint> points;
    for (int i = 0; i < 5; ++i) {
      points.push_back(Point(2010 + i, Scale(c.offset[i], 0, 0), 1e-4, 0.3));
      points.back().label = "t" + std::to_string(i);
    }
    const Drift d = FitDrift(points, 2807);
    EXPECT_EQ(d.kind, c.kind) << d.verdict;
    EXPECT_NE(d.verdict.find(c.text), std::string::npos) << d.verdict;
    if (c.kind == DriftKind::Jump || c.kind == DriftKind::OutlyingTest) {
      // The line misfits: its u is widened by sqrt(chi2 / dof).
      EXPECT_TRUE(d.slits[0].widened);
      EXPECT_NEAR(*d.slits[0].u, std::sqrt(*d.slits[0].fitChi2 / d.slits[0].fitDof * 1e-4 / 10.0),
                  1e-9);
    }
  }
}

}  // namespace
}  // namespace gc
