/*
 * Tests the grating model. TransferWavelength carries a wavelength seen at one slit to the
 * wavelength at another, applying a correction for each of the two slits. JointDispersionFit fits
 * every slit's polynomial in the step, together with offset corrections, from lines measured on
 * any slits, and StoreJointFit stores that result in SlitPolynomials. The checks use worked
 * values, round trips, and a reference fixed-point iteration of the grating equation built from
 * GratingAngleOffset, SlitAngle, kGrooveDensity and WavelengthAtGratingAngle. Failures arrive as
 * Error of kind GratingModel or Matrix.
 */
#include "fit/grating_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "fit/least_squares.h"
#include "support/test_support.h"

namespace gc {
namespace {

using test::ExpectClose;

TEST(TransferWavelength, CarriesLinesBetweenSlitsAsTheWorkedExamples) {
  // The carried wavelengths are quoted to three decimals; 0 -> 5 comes out as 3170.2105.
  ExpectClose(TransferWavelength(3000.0, 3, 0, 0, 0), 2892.264, 0.001, "3 -> 0");
  ExpectClose(TransferWavelength(3000.0, 3, 5, 0, 0), 3068.334, 0.001, "3 -> 5");
  ExpectClose(TransferWavelength(3000.0, 0, 5, 0, 0), 3170.211, 0.001, "0 -> 5");
  // Carrying to the same slit with no corrections returns the input exactly.
  ExpectClose(TransferWavelength(3000.0, 3, 3, 0, 0), 3000.0, 1e-9, "3 -> 3");
}

TEST(TransferWavelength, ThereAndBackIsTheIdentityWithCorrections) {
  for (double lambda : {2900.0, 3300.0, 3700.0}) {
    // The way back swaps the two corrections, and the round trip must return the start within
    // 1e-9.
    const double there = TransferWavelength(lambda, 1, 4, 0.03, -0.02);
    ExpectClose(TransferWavelength(there, 4, 1, -0.02, 0.03), lambda, 1e-9);
  }
}

TEST(TransferWavelength, RefusesWavelengthsAndCorrectionsOutsideTheModel) {
  // Wavelengths of 9000 and -6000 and a correction of 500 are all refused. The message names the
  // range and the two slits.
  for (auto [lambda, p] : {std::pair{9000.0, 0.0}, {-6000.0, 0.0}, {3000.0, 500.0}}) {
    try {
      TransferWavelength(lambda, 2, 4, p, 0);
      ADD_FAILURE() << lambda << " with correction " << p << " was carried";
    } catch (const Error& e) {
      EXPECT_EQ(e.kind(), ErrorKind::GratingModel);
      const std::string what = e.what();
      EXPECT_NE(what.find("outside the grating model's range"), std::string::npos) << what;
      EXPECT_NE(what.find("slit 2 to slit 4"), std::string::npos) << what;
    }
  }
}

// Horner evaluation: coefficient i multiplies step^i, from r.degree down to 0.
double Cubic(const JointFitResult& r, int slit, double step) {
  double sum = 0;
  for (int i = r.degree; i >= 0; --i) sum = sum * step + r.coefficients[slit][i];
  return sum;
}

TEST(JointDispersionFit, FourLinesAreCarriedExactlyToEverySlit) {
  const std::vector<LineRow> rows{{0, 1, 2950.0, 1200.0},
                                  {2, 2, 3100.0, 2900.0},
                                  {3, 3, 3300.0, 5600.0},
                                  {5, 4, 3500.0, 8000.0}};
  // With four lines and degree 3, every slit's cubic passes through each line as carried to that
  // slit, and the corrections stay zero.
  const JointFitResult r = JointDispersionFit(rows, 3, 10);
  for (int slit = 0; slit < kSlitCount; ++slit) {
    EXPECT_NEAR(r.offsetCorrections[slit], 0.0, 1e-8);  // zero up to rounding
    for (const LineRow& row : rows)
      ExpectClose(Cubic(r, slit, row.centre),
                  TransferWavelength(row.wavelength, row.slit, slit, 0, 0), 1e-6);
  }
}

TEST(JointDispersionFit, LinesOfOneSlitGiveTheOthersFromTheModel) {
  // A slit-3 dispersion of 0.07 A per step; every other slit follows it through the model.
  std::vector<LineRow> rows;
  for (int k = 0; k < 8; ++k) {
    const double step = 500.0 + 1100.0 * k;
    // Eight slit-3 lines lie on one straight line, at steps 500 to 8200.
    rows.push_back({3, k + 1, 2950.0 + 0.07 * step, step});
  }
  const JointFitResult r = JointDispersionFit(rows, 3, 10);
  for (int slit = 0; slit < kSlitCount; ++slit) {
    EXPECT_NEAR(r.offsetCorrections[slit], 0.0, 1e-9) << slit;
    // Checked at three steps, including 2807, within 0.002 of the carried value.
    for (double step : {800.0, 2807.0, 7000.0})
      ExpectClose(Cubic(r, slit, step), TransferWavelength(2950.0 + 0.07 * step, 3, slit, 0, 0),
                  0.002, "slit " + std::to_string(slit));
  }
}

TEST(JointDispersionFit, RefusesTooFewLines) {
  // No rows raise a Matrix error, and three rows are reported as having fewer rows than columns.
  EXPECT_EQ(test::KindThrown([&] { JointDispersionFit({}, 3, 10); }), ErrorKind::Matrix);
  try {
    JointDispersionFit({{0, 1, 3000.0, 1000.0}, {1, 1, 3000.0, 1500.0}, {2, 1, 3000.0, 2100.0}}, 3,
                       10);
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.kind(), ErrorKind::Matrix);
    EXPECT_NE(std::string(e.what()).find("fewer rows than columns"), std::string::npos);
  }
}

TEST(StoreJointFit, KeepsTheCubicAndDerivesAPlainQuadratic) {
  JointFitResult r;
  for (int slit = 0; slit < kSlitCount; ++slit)
    r.coefficients[slit] = {2900.0 + slit, 0.07, 1e-7, 2e-12, 0, 0};
  SlitPolynomials p;
  // A leftover value is set here, which StoreJointFit must clear.
  p.derivedQuadratic[4][3] = 9.0;
  StoreJointFit(p, r);
  // Slit 4's first four coefficients are kept as its dispersion row, with constant term 2900 + 4.
  EXPECT_EQ(p.dispersion[4], (SlitPolynomials::Row{2904.0, 0.07, 1e-7, 2e-12}));
  EXPECT_EQ(p.derivedQuadratic[4][3], 0.0);
  SlitPolynomials expected = p;
  DeriveQuadratic(expected, 4);
  // The plain quadratic is whatever DeriveQuadratic gives from the stored cubic; its linear term
  // is not simply the cubic's 0.07.
  EXPECT_EQ(p.derivedQuadratic[4], expected.derivedQuadratic[4]);
  EXPECT_NE(p.derivedQuadratic[4][1], 0.07);
}

}  // namespace
}  // namespace gc

namespace gc {
namespace {

// The fixed-point iteration of the grating equation for the incidence angle, started at the
// angle offset and run to a change of 1e-14: the reference the closed-form root must match.
double TransferByIteration(double lambda, int from, int to, double pFrom, double pTo) {
  const double phi = GratingAngleOffset();
  const double thetaFrom = SlitAngle(from, pFrom);
  // previous starts far from t, so the loop runs at least once.
  double t = phi, previous = 1000;
  while (std::fabs(t - previous) > 1e-14) {
    previous = t;
    // The wavelength is multiplied by 1e-7 to match kGrooveDensity's units.
    t = phi + std::asin(kGrooveDensity * (lambda * 1e-7) - std::sin(t + thetaFrom));
  }
  return WavelengthAtGratingAngle(t, SlitAngle(to, pTo));
}

TEST(TransferWavelength, ClosedFormRootEqualsTheFixedPointIteration) {
  double worst = 0;
  // Sweeps 2800 to 3800 in steps of 7.3, every ordered pair of slits, and three corrections, with
  // the opposite sign at the target slit.
  for (double lambda = 2800; lambda <= 3800; lambda += 7.3)
    for (int from = 0; from < kSlitCount; ++from)
      for (int to = 0; to < kSlitCount; ++to)
        for (double p : {-0.05, 0.0, 0.03}) {
          const double d = std::fabs(TransferWavelength(lambda, from, to, p, -p) -
                                     TransferByIteration(lambda, from, to, p, -p));
          worst = std::max(worst, d);
        }
  // The closed form must stay within 1e-9 of the iteration over the whole sweep.
  EXPECT_LT(worst, 1e-9);
}

}  // namespace
}  // namespace gc
