/*
 * Tests the SlitPolynomials helpers. DeriveQuadratic turns a slit's cubic into a quadratic written
 * to entries 0 to 2 of derivedQuadratic; WavelengthAtStep sums termCount coefficients;
 * StepAtWavelength inverts a quadratic row, gives zero for a row whose square term is zero, and
 * raises a GratingModel error past the turning point.
 */
#include "fit/slit_polynomials.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/test_support.h"

namespace gc {
namespace {

using test::ExpectClose;

TEST(DeriveQuadratic, EconomisesThePureCubic) {
  SlitPolynomials p;
  p.dispersion[2] = {0, 0, 0, 1};
  DeriveQuadratic(p, 2);
  const auto& q = p.derivedQuadratic[2];
  // These values come from writing s = 5000(1 + t) and replacing t^3 by 3t/4, the Chebyshev
  // economisation of s^3 over steps 0 to 10000: the constant is 3.125e10, the linear term -5.625e7
  // and the square term 15000.
  ExpectClose(q[0], 3.125e10, 1e-3);
  ExpectClose(q[1], -5.625e7, 1e-6);
  ExpectClose(q[2], 15000, 1e-9);
  // The quadratic swings about the cubic by |c3| 5000^3 / 4 at steps 0, 2500, 7500 and 10000.
  auto quadratic = [&](double s) { return q[0] + q[1] * s + q[2] * s * s; };
  // Equal alternating errors at 0, 2500, 7500 and 10000, and zero at 5000, are the signature of
  // that economisation.
  for (auto [s, diff] : {std::pair{0.0, 3.125e10},
                         {2500.0, -3.125e10},
                         {5000.0, 0.0},
                         {7500.0, 3.125e10},
                         {10000.0, -3.125e10}})
    ExpectClose(quadratic(s) - s * s * s, diff, 1e-2, std::to_string(s));
}

TEST(DeriveQuadratic, KeepsAQuadraticAndLeavesEntryThree) {
  SlitPolynomials p;
  p.dispersion[0] = {2900.0, 0.0686, 1.2e-7, 0.0};
  p.derivedQuadratic[0][3] = 7.0;
  DeriveQuadratic(p, 0);
  for (int i = 0; i < 3; ++i)
    ExpectClose(p.derivedQuadratic[0][i], p.dispersion[0][i], test::Tolerance::Relative(1e-12));
  // Entry 3 is not written by DeriveQuadratic.
  EXPECT_EQ(p.derivedQuadratic[0][3], 7.0);
}

TEST(WavelengthAtStep, SumsTermCountTerms) {
  SlitPolynomials p;
  p.dispersion[1] = {3000.0, 0.07, 1e-7, 1e-11};
  p.termCount = 3;
  EXPECT_EQ(WavelengthAtStep(p, 0, 1, CoefficientSet::Dispersion), 3000.0);
  // 3000 + 0.07 * 1000 + 1e-7 * 1e6 = 3070.1; with four terms, 1e-11 * 1e9 adds 0.01.
  ExpectClose(WavelengthAtStep(p, 1000, 1, CoefficientSet::Dispersion), 3070.1, 1e-9);
  p.termCount = 4;
  ExpectClose(WavelengthAtStep(p, 1000, 1, CoefficientSet::Dispersion), 3070.11, 1e-9);
  // With four terms the operational set is the derived quadratic.
  EXPECT_EQ(OperationalSet(p), CoefficientSet::DerivedQuadratic);
}

TEST(StepAtWavelength, InvertsTheQuadratic) {
  const std::array<double, 3> row{2900.0, 0.0686, 1.2e-7};
  for (double s : {0.0, 300.0, 2807.0, 9000.0}) {
    const double lambda = row[0] + row[1] * s + row[2] * s * s;
    // Round trips are checked from step 0 to step 9000.
    ExpectClose(StepAtWavelength(row, lambda, 3), s, 1e-6);
  }
}

TEST(StepAtWavelength, GivesZeroForAnUnfittedRow) {
  const std::array<double, 4> row{3000.0, 0.07, 0.0, 5.0};
  EXPECT_EQ(StepAtWavelength(row, 3100.0, 0), 0.0);
}

TEST(StepAtWavelength, RefusesAWavelengthBeyondTheTurningPoint) {
  // 3000 + 0.07 s - 1e-5 s^2 turns at s = 3500, wavelength 3122.5.
  const std::array<double, 3> row{3000.0, 0.07, -1e-5};
  try {
    StepAtWavelength(row, 3200.0, 4);
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.kind(), ErrorKind::GratingModel);
    const std::string what = e.what();
    // The message must name the wavelength to three decimals and the slit.
    EXPECT_NE(what.find("3200.000"), std::string::npos) << what;
    EXPECT_NE(what.find("slit 4"), std::string::npos) << what;
  }
}

}  // namespace
}  // namespace gc
