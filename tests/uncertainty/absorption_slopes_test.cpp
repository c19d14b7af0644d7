#include "uncertainty/absorption_slopes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace gc {
namespace {

// A table whose cross-section rises linearly with the wavelength, rows 0.05 Angstrom apart: the
// slit function is symmetric, so the mean cross-section is the linear law at the centre and the
// slope per Angstrom of the centre is the law's slope, whatever the width.
TEST(AbsorptionSlopes, CentralDifferenceMatchesTheConvolutionByHand) {
  constexpr double kSlope = 2e-21;  // cm2 per Angstrom
  const auto row = [](int r) {
    const double x = 2900.0 + 0.05 * r;
    return CrossSectionRow{x, 1e-19 + kSlope * (x - 2900.0)};
  };
  const auto convolve = [&](double c, double h) { return ConvolveSlitFunction(c, h, 8000, row); };
  const double expected = kSlope * kLoschmidtNumber / std::log(10.0);
  for (double centre : {3032.17, 3100.0, 3199.73}) {
    const double slope =
        CentralDifference([&](double c) { return convolve(c, 5.3); }, centre, kCentreStep);
    EXPECT_NEAR(slope, expected, 0.01 * expected) << centre;
    const double widthSlope =
        CentralDifference([&](double h) { return convolve(centre, h); }, 5.3, kWidthStep);
    EXPECT_NEAR(widthSlope, 0.0, 0.01 * expected) << centre;
  }
}

// On the laboratory tables the step is small enough: a step ten times smaller changes the slopes
// by less than 1 % at the slits' wavelengths.
TEST(AbsorptionSlopes, StepIsSmallEnoughOnTheTables) {
  const double centres[] = {3032.1, 3063.0, 3100.4, 3134.9, 3167.9, 3199.7};
  for (OzoneTable table : {OzoneTable::BassPaur, OzoneTable::Serdyuchenko}) {
    const OzoneSettings ozone{table, -45.0};
    for (double c : centres) {
      const auto f = [&](double x) { return OzoneAbsorption(x, 5.3, ozone); };
      const double coarse = CentralDifference(f, c, kCentreStep);
      const double fine = CentralDifference(f, c, kCentreStep / 10);
      EXPECT_NEAR(coarse, fine, 0.01 * std::fabs(fine)) << c;
    }
  }
}

}  // namespace
}  // namespace gc
