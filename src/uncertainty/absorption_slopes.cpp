/*
 * Gives the negated ozone and SO2 slit coefficients with their slopes against centre wavelength
 * and full width. Both public functions pass a coefficient callable to one shared template, which
 * differences it by kCentreStep and kWidthStep.
 */
#include "uncertainty/absorption_slopes.h"

namespace gc {

namespace {

template <typename Coefficient>
AbsorptionSlopes Slopes(double wavelength, double resolution, Coefficient&& coefficient) {
  AbsorptionSlopes s;
  s.value = -coefficient(wavelength, 0.5 * resolution);
  s.perWavelength = -CentralDifference([&](double c) { return coefficient(c, 0.5 * resolution); },
                                       wavelength, kCentreStep);
  // The full width is varied and then halved before each call, so this slope is per Angstrom of
  // full width, not of half width.
  s.perResolution = -CentralDifference([&](double w) { return coefficient(wavelength, 0.5 * w); },
                                       resolution, kWidthStep);
  return s;
}

}  // namespace

AbsorptionSlopes OzoneSlopes(double wavelength, double resolution, const OzoneSettings& ozone) {
  return Slopes(wavelength, resolution,
                [&](double c, double h) { return OzoneAbsorption(c, h, ozone); });
}

AbsorptionSlopes So2Slopes(double wavelength, double resolution) {
  return Slopes(wavelength, resolution, [](double c, double h) { return So2Absorption(c, h); });
}

}  // namespace gc
