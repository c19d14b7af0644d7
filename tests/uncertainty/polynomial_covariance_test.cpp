#include "uncertainty/polynomial_covariance.h"

#include <gtest/gtest.h>

#include <cmath>

namespace gc {
namespace {

// y = 1 + 2 u plus a residual pattern orthogonal to 1 and u, so the fit recovers the line exactly
// and the residual sum of squares is the pattern's: sigma^2 = 0.04 / (4 - 2) = 0.02, and with
// Sxx = 5 and mean u = 0 the closed form gives var(a) = sigma^2 / n and var(b) = sigma^2 / Sxx.
TEST(PolynomialCovariance, StraightLineMatchesTheClosedForm) {
  const std::vector<double> u{-1.5, -0.5, 0.5, 1.5};
  const std::vector<double> e{0.1, -0.1, -0.1, 0.1};
  std::vector<double> y;
  for (std::size_t k = 0; k < u.size(); ++k) y.push_back(1 + 2 * u[k] + e[k]);

  const PolynomialCovariance c = FitCovariance(u, y, 2);
  ASSERT_TRUE(c.available()) << c.unavailable;
  EXPECT_EQ(c.dof, 2);
  EXPECT_NEAR(c.residualVariance, 0.02, 1e-12);
  EXPECT_NEAR(c.covariance[0], 0.02 / 4, 1e-12);  // var(a)
  EXPECT_NEAR(c.covariance[1], 0.0, 1e-12);       // cov(a, b): mean u is 0
  EXPECT_NEAR(c.covariance[3], 0.02 / 5, 1e-12);  // var(b)
  // At u = 2: var(a) + 4 var(b).
  EXPECT_NEAR(VarianceAt(c, 2.0), 0.005 + 4 * 0.004, 1e-12);

  // The robust estimate by hand: leverages 1/4 + u^2/5 are 0.7 at u = +-1.5 and 0.3 at +-0.5, so
  // the residuals left out are 0.1 / 0.3 and 0.1 / 0.7; var(b) sums (u / Sxx)^2 of their squares.
  const double outer = 0.1 / 0.3, inner = 0.1 / 0.7;
  EXPECT_NEAR(c.robustCovariance[3], (2 * 2.25 * outer * outer + 2 * 0.25 * inner * inner) / 25,
              1e-12);
  EXPECT_NEAR(c.robustCovariance[0], (2 * outer * outer + 2 * inner * inner) / 16, 1e-12);
}

// The quadratic of a slit's fit against u = 0.001 x: the covariance goes through the fit's own
// scaling, so the variance at a step equals that of a fit made directly against the step.
TEST(PolynomialCovariance, VarianceDoesNotDependOnTheStepScaling) {
  const std::vector<double> steps{1200, 2100, 2900, 3700, 4800, 5600};
  const std::vector<double> y{2900.3, 2960.1, 3015.2, 3069.9, 3146.0, 3200.4};
  std::vector<double> u, v;
  for (double s : steps) {
    u.push_back(0.001 * s);
    v.push_back(0.0005 * s);
  }
  const PolynomialCovariance a = FitCovariance(u, y, 3);
  const PolynomialCovariance b = FitCovariance(v, y, 3);
  ASSERT_TRUE(a.available() && b.available());
  EXPECT_NEAR(VarianceAt(a, 2.807), VarianceAt(b, 0.5 * 2.807), 1e-9 * VarianceAt(a, 2.807));
  EXPECT_GT(VarianceAt(a, 2.807), 0);
}

TEST(PolynomialCovariance, NoDegreesOfFreedomOrASingularSystemHaveNoFigures) {
  struct Case {
    std::vector<double> u;
    int terms;
    const char* why;
  } cases[] = {
      {{1, 2, 3}, 3, "n/a: 3 lines for 3 coefficients"},
      {{1, 2}, 3, "n/a: 2 lines for 3 coefficients"},
      {{}, 2, "n/a: 0 lines for 2 coefficients"},
      // Four lines at one step: the slope and curvature are not determined.
      {{2.5, 2.5, 2.5, 2.5}, 3, "n/a: singular system, the lines determine 1 of 3 coefficients"},
  };
  for (const Case& c : cases) {
    std::vector<double> y(c.u.size(), 3000.0);
    for (std::size_t k = 0; k < y.size(); ++k) y[k] += 0.01 * k;
    const PolynomialCovariance r = FitCovariance(c.u, y, c.terms);
    EXPECT_FALSE(r.available());
    EXPECT_EQ(r.unavailable, c.why);
  }
}

}  // namespace
}  // namespace gc
