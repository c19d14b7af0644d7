#pragma once

#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "absorption/slit_function.h"
#include "shell/scan_table.h"

// Whether a new calibration differs from an old one: the six slits' wavelengths of both at the
// same step, their differences against the sum of both covariances in one chi-square test, and
// what the difference means for the ozone sum and for total ozone.
namespace gc {

using OptionalSlitValues = std::array<std::optional<double>, kSlitCount>;
using SlitCovariance = std::array<OptionalSlitValues, kSlitCount>;

// The square root of a variance; none when it is negative or not finite.
inline std::optional<double> Root(double variance) {
  if (!(variance >= 0) || !std::isfinite(variance)) return std::nullopt;
  return std::sqrt(variance);
}

// The chi-square test's level: a difference is significant when p < 0.05.
inline constexpr double kSignificanceLevel = 0.05;

// One side of a comparison: each slit's best estimate of its wavelength at the step and the
// covariance of the six (Angstrom^2; empty where a slit has none).
struct CalibrationSide {
  // How the wavelengths were made: "quadratic fit" or "cubic fit" (a test processed here),
  // "cubic file" (the cubic of a cubic save), "constants file" (the quadratic of a constants
  // file).
  std::string representation;
  std::string source;  // the test folder or the file
  std::array<double, kSlitCount> wavelength{};
  SlitCovariance covariance;
  // Whether the covariance is the side's own (a test processed here) or assumed (constants only).
  bool uncertaintyKnown = false;
  // The variance per slit that the file's rounding of its coefficients adds (zero for a test).
  std::array<double, kSlitCount> rounding{};
};

struct OldConstantsComparison {
  std::string newRepresentation, oldRepresentation;
  std::string oldSource;
  bool oldUncertaintyKnown = false;
  std::array<double, kSlitCount> oldWavelength{}, difference{};  // difference: new - old
  OptionalSlitValues combinedU;  // sqrt of the combined variance of each difference
  OptionalSlitValues z;          // difference / combined u
  OptionalSlitValues roundingU;  // the old file's rounding alone
  // The joint test of the slits that have figures on both sides.
  double chi2 = 0;
  int dof = 0;
  std::optional<double> pValue;
  std::string slitsLeftOut;  // e.g. "slit 2 (no uncertainty)"
  // The ozone sum from the old wavelengths and the new resolutions; not a number when the new
  // sum could not be computed (a slit beyond the cross-section table).
  double oldOzone = 0;
  double ozoneDifference = 0;
  std::optional<double> ozoneU;  // from the wavelengths' differences alone
  std::optional<double> ozoneZ;
  // Total ozone scales with 1 / (ozone sum): the change, in per cent, that replacing the old
  // calibration by the new one makes to every total ozone figure.
  std::optional<double> totalOzoneChangePercent;
  bool significant = false;
  std::string verdict;
  // The old file's trailer, when it has one.
  std::string oldDate;
  std::optional<double> oldZero, oldCalStep;
};

// The ozone sum's figures at the new side's wavelengths: its value, the slope of each slit's
// weighted term with respect to the slit's wavelength, and the sum from other wavelengths with
// the same resolutions.
struct OzoneSumModel {
  bool available = true;  // false: the new ozone sum could not be computed
  double value = 0;
  std::array<double, kSlitCount> perWavelength{};  // weight x d(coefficient)/d(wavelength)
  std::array<double, kSlitCount> resolution{};
  OzoneSettings ozone;
};

OldConstantsComparison CompareCalibrations(const CalibrationSide& fresh, const CalibrationSide& old,
                                           const OzoneSumModel& ozone);

// The variance that rounding each coefficient of a constants or cubic file to its last printed
// digit adds to a slit's wavelength at `step`: each rounding error is uniform over one unit of
// that digit, variance unit^2 / 12, and the coefficients are rounded independently.
double RoundingVariance(const DispersionConstants& d, int slit, double step);

}  // namespace gc
