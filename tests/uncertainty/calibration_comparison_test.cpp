#include "uncertainty/calibration_comparison.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "fit/simulator.h"
#include "process/old_test.h"
#include "support/test_support.h"
#include "uncertainty/calibration_uncertainty.h"
#include "uncertainty/chi_square.h"
#include "uncertainty/distributions.h"

namespace gc {
namespace {

TEST(ChiSquare, SurvivalAtTheTablesCriticalValues) {
  struct Case {
    double x;
    int dof;
    double p;
  };
  for (const Case c : {Case{3.841459, 1, 0.05}, Case{5.991465, 2, 0.05}, Case{11.070498, 5, 0.05},
                       Case{12.591587, 6, 0.05}, Case{16.811894, 6, 0.01}, Case{0.0, 6, 1.0}})
    EXPECT_NEAR(ChiSquareSurvival(c.x, c.dof), c.p, 1e-6) << c.x << " " << c.dof;
}

TEST(ChiSquare, CorrelatedDifferencesAndALeftOutDirection) {
  // Two differences of 1 with variances 1 and covariance 0.5: d^T S^-1 d = 2 / 1.5.
  EXPECT_NEAR(ChiSquareOf({1, 1}, {1, 0.5, 0.5, 1}).value, 2 / 1.5, 1e-12);
  // A singular covariance tests only the direction it has.
  const ChiSquare singular = ChiSquareOf({1, 1}, {1, 1, 1, 1});
  EXPECT_EQ(singular.dof, 1);
  EXPECT_NEAR(singular.value, 1.0, 1e-12);
}

// A side with the wavelengths `w`, every slit's variance `var`, correlation `rho` and `dof`
// degrees of freedom, 0.07 A a step.
CalibrationSide Side(const std::array<double, kSlitCount>& w, double var, double rho, double dof,
                     bool known = true) {
  CalibrationSide side;
  side.wavelength = w;
  side.uncertaintyKnown = known;
  side.independentSlits = rho == 0;
  for (int i = 0; i < kSlitCount; ++i) {
    side.dof[i] = dof;
    side.stepWidth[i] = 0.07;
    for (int j = 0; j < kSlitCount; ++j) side.covariance[i][j] = i == j ? var : rho * var;
  }
  return side;
}

std::array<double, kSlitCount> Shifted(double by) {
  std::array<double, kSlitCount> w{};
  for (int i = 0; i < kSlitCount; ++i) w[i] = 3000 + 35 * i + by;
  return w;
}

// The three verdicts and their reasons from the sides' figures alone.
TEST(CalibrationComparison, ThreeVerdictsWithTheirReasons) {
  OzoneSumModel noSum;
  noSum.available = false;
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    CalibrationSide fresh, old;
    VerdictKind kind;
    const char* text;  // a part of the sentence
  };
  CalibrationSide unfitted = Side(Shifted(0), 1e-4, 0, inf);
  unfitted.fitted[2] = false;
  CalibrationSide caution = Side(Shifted(0), 1e-4, 0, 10);
  caution.quadraticCaution = true;
  const std::vector<Case> cases = {
      {"unchanged, small u", Side(Shifted(0), 1e-4, 0.9, inf), Side(Shifted(0), 1e-4, 0.9, inf),
       VerdictKind::NoSignificantDifference, "No significant difference: a change of 0.0"},
      {"shifted by 0.1 A", Side(Shifted(0.1), 1e-4, 0.9, 30), Side(Shifted(0), 1e-4, 0.9, 30),
       VerdictKind::Differs, "differs significantly from the old one (chi-square"},
      {"u too large to see 0.05 A", Side(Shifted(0), 4e-3, 0.9, 30),
       Side(Shifted(0), 4e-3, 0.9, 30), VerdictKind::CannotBeTold,
       "would have been seen, more than 0.05 A"},
      {"a slit not fitted", unfitted, Side(Shifted(0), 1e-4, 0, inf), VerdictKind::CannotBeTold,
       "slit 2 is not fitted on the new side"},
      {"quadratic at caution", caution, Side(Shifted(0), 1e-4, 0, 10), VerdictKind::CannotBeTold,
       "the quadratic fit misses its lines; use the cubic mode"},
      {"no uncertainty at all", Side(Shifted(0), 0, 0, inf), Side(Shifted(0), 0, 0, inf),
       VerdictKind::CannotBeTold, "no degree of freedom"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const OldConstantsComparison r = CompareCalibrations(c.fresh, c.old, noSum);
    EXPECT_EQ(r.kind, c.kind) << r.verdict;
    EXPECT_EQ(r.significant, c.kind == VerdictKind::Differs);
    EXPECT_NE(r.verdict.find(c.text), std::string::npos) << r.verdict;
    if (c.kind == VerdictKind::NoSignificantDifference) {
      // Known covariances: chi-square(6); the change of every slit alike found with 80 % is
      // sqrt(lambda / 1^T S^-1 1) with lambda the non-centrality of that power.
      const double critical = ChiSquareQuantileAbove(0.05, 6);
      EXPECT_NEAR(NoncentralChiSquareSurvival(critical, 6, 13.6), 0.8, 0.01);
      ASSERT_TRUE(r.detectable && r.detectableSteps);
      EXPECT_NEAR(*r.detectableSteps * 0.07, *r.detectable, 1e-12);
    }
  }
  // An unfitted slit has no difference, never one against nothing.
  const OldConstantsComparison r =
      CompareCalibrations(unfitted, Side(Shifted(0), 1e-4, 0, inf), noSum);
  EXPECT_FALSE(r.difference[2]);
  EXPECT_FALSE(r.oldWavelength[2]);
  EXPECT_TRUE(r.difference[3]);
}

// The reference distribution carries the estimated covariance's uncertainty: the same
// differences are less significant on few degrees of freedom, and an assumed old u that decides
// the verdict is named.
TEST(CalibrationComparison, FewDegreesOfFreedomAndAnUnknownOldUncertainty) {
  OzoneSumModel noSum;
  noSum.available = false;
  const auto p = [&](double dof) {
    return *CompareCalibrations(Side(Shifted(0.03), 1e-4, 0.5, dof),
                                Side(Shifted(0), 1e-4, 0.5, dof), noSum)
                .pValue;
  };
  EXPECT_LT(p(std::numeric_limits<double>::infinity()), p(100));
  EXPECT_LT(p(100), p(5));
  const OldConstantsComparison assumed = CompareCalibrations(
      Side(Shifted(0.07), 1e-4, 0.9, 40), Side(Shifted(0), 1e-4, 0.9, 40, false), noSum);
  ASSERT_TRUE(assumed.twiceOld);
  EXPECT_EQ(assumed.kind, VerdictKind::CannotBeTold) << assumed.verdict;
  EXPECT_NE(assumed.reason.find("the old calibration's unknown uncertainty decides"),
            std::string::npos);
}

// A covariance with a direction nothing measured (the within-line part estimated as nothing):
// every |z| is small, yet d^T S^+ d would be huge through the thin direction. It is not seen
// below the stated fraction of the largest variance, and a chi-square per degree of freedom
// above 10 with every |z| < 2 is flagged as numerically unsound, never as significant.
TEST(CalibrationComparison, DegenerateCovarianceIsNotADifference) {
  OzoneSumModel noSum;
  noSum.available = false;
  CalibrationSide fresh = Side(Shifted(0), 2e-3, 0.999999, 20);
  CalibrationSide old = Side(Shifted(0), 2e-3, 0.999999, 20);
  fresh.wavelength[0] += 0.02;  // |z| 0.3 against the common variance
  fresh.wavelength[1] -= 0.02;
  const OldConstantsComparison thin = CompareCalibrations(fresh, old, noSum);
  EXPECT_LT(thin.chi2, 1.0) << thin.verdict;
  EXPECT_LT(thin.dof, 6);
  // Just above the fraction: the direction is seen, and its chi-square is flagged.
  fresh = Side(Shifted(0), 2e-3, 0.999, 20);
  old = Side(Shifted(0), 2e-3, 0.999, 20);
  fresh.wavelength[0] += 0.02;
  fresh.wavelength[1] -= 0.02;
  const OldConstantsComparison unsound = CompareCalibrations(fresh, old, noSum);
  EXPECT_TRUE(unsound.numericallyUnsound) << unsound.verdict;
  EXPECT_EQ(unsound.kind, VerdictKind::CannotBeTold);
  EXPECT_NE(unsound.verdict.find("numerically unsound"), std::string::npos);
}

// Two simulated tests of one instrument: each processed as the old test of the other, in both
// modes. Both covariances are known, the step is the same, so A against B and B against A give
// the same chi-square and opposite differences.
TEST(CalibrationComparison, TwoTestsCompareTheSameEitherWay) {
  test::TempDir dir;
  for (const std::uint64_t seed : {101u, 102u}) {
    SimulationSettings s;
    s.seed = seed;
    s.lines = LineSet::Few;
    WriteSimulatedTest((dir.path() / std::to_string(seed)).string(), s);
  }
  for (bool cubic : {false, true}) {
    SCOPED_TRACE(cubic ? "cubic" : "quadratic");
    Model settings;
    settings.controls.NewDsp.checked = cubic;
    OldTestRun a = ProcessOldTest((dir.path() / "101").string(), settings);
    OldTestRun b = ProcessOldTest((dir.path() / "102").string(), settings);
    ASSERT_TRUE(a.model && b.model) << a.error << b.error;
    a.model->oldTest = b.model;
    const CalibrationUncertainty ab = ComputeCalibrationUncertainty(*a.model);
    a.model->oldTest.reset();
    b.model->oldTest = a.model;
    const CalibrationUncertainty ba = ComputeCalibrationUncertainty(*b.model);
    ASSERT_TRUE(ab.comparison && ba.comparison);
    EXPECT_TRUE(ab.comparison->oldUncertaintyKnown);
    EXPECT_EQ(ab.comparison->oldRepresentation,
              std::string(cubic ? "cubic fit" : "quadratic fit") + " of the old test");
    EXPECT_NEAR(ab.comparison->chi2, ba.comparison->chi2, 1e-9 * (1 + ab.comparison->chi2));
    EXPECT_EQ(ab.comparison->significant, ba.comparison->significant);
    for (int s = 0; s < kSlitCount; ++s)
      EXPECT_NEAR(*ab.comparison->difference[s], -*ba.comparison->difference[s], 1e-9);
    // Nothing changed between the two: no difference beyond the noise.
    EXPECT_FALSE(ab.comparison->significant) << ab.comparison->verdict;
  }
}

// The lamp lines' own errors, shared by the six slits a line is scanned on: the joint fit finds
// a between-line component only when the lines carry one, and the wavelengths' u grow with it.
TEST(CalibrationComparison, SharedLampLineErrorsWidenTheCubicUncertainty) {
  test::TempDir dir;
  std::array<double, kSlitCount> plainU{}, sharedU{};
  for (const double lineError : {0.0, 0.05}) {
    SimulationSettings s;
    s.seed = 103;
    s.lineWavelengthError = lineError;
    const std::string folder = (dir.path() / (lineError > 0 ? "shared" : "plain")).string();
    WriteSimulatedTest(folder, s);
    Model settings;
    settings.controls.NewDsp.checked = true;
    const OldTestRun run = ProcessOldTest(folder, settings);
    ASSERT_TRUE(run.model) << run.error;
    const CalibrationUncertainty u = ComputeCalibrationUncertainty(*run.model);
    for (int slit = 0; slit < kSlitCount; ++slit)
      (lineError > 0 ? sharedU : plainU)[slit] = u.slits[slit].u.value_or(0);
    if (lineError > 0)
      EXPECT_GT(u.betweenLineSd, 0.02);
    else
      EXPECT_LT(u.betweenLineSd, 0.005);
  }
  for (int slit = 0; slit < kSlitCount; ++slit) EXPECT_GT(sharedU[slit], 2 * plainU[slit]);
}

}  // namespace
}  // namespace gc
