#pragma once

#include "absorption/slit_function.h"

// How a slit's convolved absorption coefficient changes with the slit's centre wavelength and
// with its line width: central differences of the slit-function convolution.
namespace gc {

// Steps of the central differences, in Angstrom. The convolution sums table rows under a
// piecewise linear slit function, so it is smooth between the steps at which a row crosses a
// corner of the window; 0.01 Angstrom lies well below the tables' spacing and the widths'
// uncertainties, and changes the slopes by far less than 1 % against steps ten times smaller.
inline constexpr double kCentreStep = 0.01;
inline constexpr double kWidthStep = 0.01;

// (f(x + h) - f(x - h)) / (2 h).
template <typename F>
double CentralDifference(F&& f, double x, double h) {
  return (f(x + h) - f(x - h)) / (2.0 * h);
}

struct AbsorptionSlopes {
  double value = 0;          // the coefficient itself, as the summary uses it (negated)
  double perWavelength = 0;  // per Angstrom of the slit's centre
  double perResolution = 0;  // per Angstrom of the slit's full line width
};

// The negated ozone and SO2 coefficients of a slit of centre `wavelength` and full width
// `resolution` (the summary halves it), with their slopes.
AbsorptionSlopes OzoneSlopes(double wavelength, double resolution, const OzoneSettings& ozone);
AbsorptionSlopes So2Slopes(double wavelength, double resolution);

}  // namespace gc
