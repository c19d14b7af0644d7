#pragma once

#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "absorption/slit_function.h"
#include "shell/scan_table.h"
#include "uncertainty/joint_test.h"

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

// A "no significant difference" means little when only a larger change would have been seen:
// beyond this change of the wavelength scale (Angstrom) the verdict cannot be told.
inline constexpr double kLargestUsefulDetectable = 0.05;

// A joint test whose chi-square per degree of freedom exceeds this while every slit's |z| stays
// below 2 rests on a direction of the covariance that nothing measured, not on a difference.
inline constexpr double kUnsoundChi2PerDof = 10.0;

// The three verdicts of a comparison, one meaning in every output.
enum class VerdictKind { Differs, NoSignificantDifference, CannotBeTold };
// "differs significantly", "no significant difference", "cannot be told"
const char* VerdictName(VerdictKind kind);

// One side of a comparison: each slit's best estimate of its wavelength at the step and the
// covariance of the six (Angstrom^2; empty where a slit has none).
struct CalibrationSide {
  // How the wavelengths were made: "quadratic fit" or "cubic fit" (a test processed here),
  // "cubic file" (the cubic of a cubic save), "constants file" (the quadratic of a constants
  // file).
  std::string representation;
  std::string source;  // the test folder or the file
  std::array<double, kSlitCount> wavelength{};
  // Whether the slit was fitted at all: an unfitted slit has no wavelength to compare.
  std::array<bool, kSlitCount> fitted{true, true, true, true, true, true};
  SlitCovariance covariance;
  // Whether the covariance is the side's own (a test processed here, or the covariance a save
  // wrote beside the constants) or assumed (constants only).
  bool uncertaintyKnown = false;
  // The effective degrees of freedom of each slit's variance (how many residuals it rests on).
  std::array<double, kSlitCount> dof{};
  // Separate fits per slit: the variances are estimated each by itself and do not covary.
  bool independentSlits = false;
  // The side is a quadratic fit whose quality line is at caution: the quadratic misses its lines
  // and its comparison carries no decision.
  bool quadraticCaution = false;
  // Angstrom per step of each slit at the step (the new side's), for a change in steps.
  std::array<double, kSlitCount> stepWidth{};
  // The variance per slit that the file's rounding of its coefficients adds (zero for a test).
  std::array<double, kSlitCount> rounding{};
};

// One joint test of the differences against one combined covariance.
struct ComparisonTest {
  double chi2 = 0;
  int dof = 0;
  std::string reference;  // "chi-square", "F(6, 23.4)", ...
  double referenceDof = 0;
  std::optional<double> pValue;
  bool significant = false;
  std::optional<double> detectable;  // Angstrom on every slit
};

struct OldConstantsComparison {
  std::string newRepresentation, oldRepresentation;
  std::string oldSource;
  bool oldUncertaintyKnown = false;
  // Empty where the slit was not fitted on a side: never a difference against nothing.
  OptionalSlitValues oldWavelength, difference;  // difference: new - old
  OptionalSlitValues combinedU;                  // sqrt of the combined variance of each difference
  OptionalSlitValues z;                          // difference / combined u
  OptionalSlitValues roundingU;                  // the old file's rounding alone
  // The joint test of the slits that have figures on both sides; with an assumed old
  // uncertainty, the one for the old u equal to the new one.
  double chi2 = 0;
  int dof = 0;
  std::string reference;    // the reference distribution, e.g. "F(6, 23.4)"
  double referenceDof = 0;  // its effective degrees of freedom (infinite: chi-square)
  std::optional<double> pValue;
  // With an assumed old uncertainty: the same test for the old u twice the new one.
  std::optional<ComparisonTest> twiceOld;
  std::string slitsLeftOut;  // e.g. "slit 2 (no uncertainty)"
  // The smallest change of every slit alike that the test would have found (80 % at p < 0.05),
  // in Angstrom, in steps of the new dispersion and in per cent of total ozone.
  std::optional<double> detectable, detectableSteps, detectableOzonePercent;
  // chi-square per degree of freedom above kUnsoundChi2PerDof while every |z| < 2.
  bool numericallyUnsound = false;
  // The ozone sum from the old wavelengths and the new resolutions; not a number when the new
  // sum could not be computed (a slit beyond the cross-section table).
  double oldOzone = 0;
  double ozoneDifference = 0;
  std::optional<double> ozoneU;  // from the wavelengths' differences alone
  std::optional<double> ozoneZ;
  // Total ozone scales with 1 / (ozone sum): the change, in per cent, that replacing the old
  // calibration by the new one makes to every total ozone figure.
  std::optional<double> totalOzoneChangePercent;
  VerdictKind kind = VerdictKind::CannotBeTold;
  bool significant = false;  // kind == Differs
  std::string reason;        // why it cannot be told; empty otherwise
  std::string verdict;       // the sentence
  // The old file's trailer, when it has one.
  std::string oldDate;
  std::optional<double> oldZero, oldCalStep;
  // The lowest and highest scan temperature of each side (deg C), where its scans' trailers say
  // (an old constants file has none); and a warning when the two tests' scans were taken more
  // than kComparisonTemperatureLimit apart, which the verdict does not allow for.
  std::optional<TemperatureRange> newTemperatures, oldTemperatures;
  std::string temperatureWarning;
};

inline constexpr double kComparisonTemperatureLimit = 5.0;  // deg C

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
