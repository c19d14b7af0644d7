#pragma once

#include <array>
#include <string>
#include <vector>

#include "fit/grating_model.h"

// The statistics of the joint dispersion fit of all slits through the grating model. The fitted
// state is one cubic (the wavelength of a reference slit against the raw step) and the offset
// corrections of the other slits, the reference slit's correction holding the common shift that
// the data cannot tell; every line's wavelength follows from them through the grating model.
// A lamp line is scanned on several slits, and whatever is wrong with the line itself (its
// tabulated wavelength, a blend, the lamp) is wrong alike on every slit it is scanned on. The
// lines' errors are therefore taken as e = a_line + eps: a component shared by the scans of one
// line, variance tau^2, and one of each scan, variance sigma^2, so that the observations'
// covariance is V = sigma^2 I + tau^2 Z Z^T (Z: which line each scan belongs to). Both are
// estimated from the residuals by the method of moments, and the parameters' covariance is the
// sandwich (J^T J)^+ J^T V J (J^T J)^+ from the Jacobian J of the lines' wavelengths at the
// fitted state; without a shared component it is sigma^2 (J^T J)^+.
namespace gc {

using SlitMatrix = std::array<std::array<double, kSlitCount>, kSlitCount>;

struct JointCovariance {
  int points = 0;
  int parameters = 0;              // the parameters the lines determine (rank of J)
  int dof = 0;                     // points - parameters
  double residualVariance = 0;     // sigma^2, Angstrom^2
  double betweenLineVariance = 0;  // tau^2, Angstrom^2
  // The degrees of freedom the covariance rests on (Satterthwaite over the two components at the
  // first step: the within-line part has the residuals' less the lines', the shared part about
  // as many as the lines that the fit leaves free).
  double effectiveDof = 0;
  // The factor (1 or more) by which the covariance was scaled to the cluster-robust figure.
  double robustScale = 1;
  int referenceSlit = -1;
  // Per requested step: the 6 x 6 covariance of the six slits' wavelengths there (Angstrom^2).
  std::vector<SlitMatrix> covariance;
  // A slit without lines of its own has an undetermined correction: its figures are n/a.
  std::array<bool, kSlitCount> determined{};
  std::string unavailable;  // non-empty: why there are no figures at all
  bool available() const { return unavailable.empty(); }
};

// `cubics` holds each slit's cubic against the raw step as the joint fit left it, `corrections`
// the six offset corrections; `steps` the steps at which the wavelengths' covariance is wanted.
JointCovariance JointWavelengthCovariance(
    const std::vector<LineRow>& rows, const std::array<std::array<double, 4>, kSlitCount>& cubics,
    const std::array<double, kSlitCount>& corrections, const std::vector<double>& steps);

}  // namespace gc
