#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "shell/model.h"
#include "uncertainty/calibration_comparison.h"
#include "uncertainty/covariance_file.h"

// How certain the calibration of the last processing run is: the standard uncertainty of every
// slit's wavelength and line width at the ozone step, their propagation to the ozone and SO2
// sums of the absorption summary, and, with an old constants file loaded, whether the new
// constants differ significantly from the old ones.
namespace gc {

struct SlitUncertainty {
  bool fitted = true;       // false: the run did not fit the slit, and it has no figures
  double wavelength = 0;    // at the ozone step, Angstrom
  std::optional<double> u;  // its standard uncertainty; none: see `why`
  std::string why;
  double resolution = 0;  // full line width at the ozone step, Angstrom
  std::optional<double> uResolution;
  std::string resolutionWhy;
  int dof = 0;  // of the slit's wavelength fit (the joint fit's in the cubic mode)
  int resolutionDof = 0;
  // The expected widening of the resolution at the step by the scans' noise (Angstrom), its
  // part that varies from scan to scan and its part that rests on the noise model (common to
  // all slits); none when a scan's widening could not be estimated.
  std::optional<double> widthBias;
  double widthBiasRandom = 0, widthBiasModel = 0;
};

struct SumUncertainty {
  bool computed = true;  // false: a slit lies beyond the cross-section table, the sum is n/a
  double value = 0;
  // The sum with each slit's width corrected for its scans' expected widening by noise; u is
  // the uncertainty of this figure. None where a scan's widening could not be estimated.
  std::optional<double> corrected;
  std::optional<double> u;
  std::string why;  // why there is no u
};

// The wavelengths' uncertainties at one candidate cal step of the report.
struct CandidateUncertainty {
  int calStep = 0;
  int step = 0;  // the step the report evaluates: trunc(ZERO + cal step) + step correction
  OptionalSlitValues u;
};

struct CalibrationUncertainty {
  bool cubic = false;
  int step = 0;  // ZERO + CalStep as the absorption summary evaluates it
  // The cubic mode's joint fit: its degrees of freedom, or why it has no figures.
  int jointDof = 0;
  std::string jointWhy;
  std::array<SlitUncertainty, kSlitCount> slits;
  // Covariance of the six wavelengths at the ozone step (Angstrom^2); diagonal in the quadratic
  // mode, where every slit is fitted by itself. Empty where a slit has no uncertainty.
  std::array<OptionalSlitValues, kSlitCount> covariance;
  // The cubic mode's spread of the lamp lines' own errors, shared by the slits a line is scanned
  // on (Angstrom; 0 when the residuals show none), and that of the rest.
  double betweenLineSd = 0, withinLineSd = 0;
  SumUncertainty ozone, so2, ozoneInSo2;
  std::vector<CandidateUncertainty> candidates;
  // The cubic mode: the economised quadratic that the constants file of a save holds, minus the
  // cubic, at the step (information; the comparison takes the cubic).
  std::optional<std::array<double, kSlitCount>> economisedOffset;
  // The lowest and highest temperature of the test's scans (deg C), when their trailers say.
  std::optional<TemperatureRange> scanTemperatures;
  // Why the figures cannot carry a decision; empty when they can.
  std::vector<std::string> cautions;
  std::optional<OldConstantsComparison> comparison;
};

// The figures of the last processing run (the mode it was made in). A ZERO, CalStep, StepRange
// or O3T text that does not convert raises its conversion error, as the summary does.
CalibrationUncertainty ComputeCalibrationUncertainty(const Model& m);

// Each side's scan temperatures in a comparison, and the warning when the two tests' scans were
// taken more than kComparisonTemperatureLimit apart.
void AddScanTemperatures(const Model& m, OldConstantsComparison& c);

// The six wavelengths of a processed model's calibration at `step` and their covariance, as one
// side of a comparison: "quadratic fit" or "cubic fit" by the mode of its last run.
CalibrationSide CalibrationAtStep(const Model& m, int step);

// The covariance of a processed model's calibration at the candidate cal steps of its report, as
// a save writes it beside the constants.
SavedCovariance SavedCovarianceOf(const Model& m);

// How far (steps) the step of a comparison may lie from the nearest step of a saved covariance
// for that covariance to stand for the old side's: the wavelengths' u change by far less than
// they are over such a distance.
inline constexpr int kCovarianceReach = 100;

}  // namespace gc
