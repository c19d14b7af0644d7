#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "shell/model.h"

// How certain the calibration of the last processing run is: the standard uncertainty of every
// slit's wavelength and line width at the ozone step, their propagation to the ozone and SO2
// sums of the absorption summary, and, with an old constants file loaded, whether the new
// constants differ significantly from the old ones.
namespace gc {

using OptionalSlitValues = std::array<std::optional<double>, kSlitCount>;

struct SlitUncertainty {
  double wavelength = 0;    // at the ozone step, Angstrom
  std::optional<double> u;  // its standard uncertainty; none: see `why`
  std::string why;
  double resolution = 0;  // full line width at the ozone step, Angstrom
  std::optional<double> uResolution;
  std::string resolutionWhy;
  int dof = 0;  // of the slit's wavelength fit (the joint fit's in the cubic mode)
  int resolutionDof = 0;
};

struct SumUncertainty {
  double value = 0;
  std::optional<double> u;
  std::string why;  // why there is no u
};

// The wavelengths' uncertainties at one candidate cal step of the report.
struct CandidateUncertainty {
  int calStep = 0;
  int step = 0;  // the step the report evaluates: trunc(ZERO + cal step) + step correction
  OptionalSlitValues u;
};

// The significance threshold of |z|.
inline constexpr double kSignificantZ = 2.0;

struct OldConstantsComparison {
  std::array<double, kSlitCount> oldWavelength{}, difference{};  // difference: new - old
  OptionalSlitValues z;                                          // difference / u(new)
  double oldOzone = 0;  // the ozone sum from the old wavelengths and the new resolutions
  double ozoneDifference = 0;
  std::optional<double> ozoneZ;
  bool significant = false;
  std::string verdict;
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
  SumUncertainty ozone, so2, ozoneInSo2;
  std::vector<CandidateUncertainty> candidates;
  std::optional<OldConstantsComparison> comparison;
};

// The figures of the last processing run (the mode it was made in). A ZERO, CalStep, StepRange
// or O3T text that does not convert raises its ConversionError, as the summary does.
CalibrationUncertainty ComputeCalibrationUncertainty(const Model& m);

}  // namespace gc
