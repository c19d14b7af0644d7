#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "uncertainty/calibration_comparison.h"

// The covariance of a saved calibration, written beside its constants files as "NAME.cov" (a
// file of this program's own; the instrument's files stay as they are), so that a later test
// compared with those constants knows the old side's uncertainty:
//   gratingcal wavelength covariance 1
//   mode cubic                       (or quadratic: the representation the covariance belongs to)
//   dof d0 d1 d2 d3 d4 d5            (each slit's effective degrees of freedom)
//   independent 0                    (1: separate fits per slit, no covariance between them)
//   step S                           (then six rows of six variances and covariances, A^2,
//   c00 c01 .. c05                    "n/a" where a slit has none), once per step saved
namespace gc {

struct SavedCovariance {
  bool cubic = false;
  std::array<double, kSlitCount> dof{};
  bool independent = false;
  std::vector<std::pair<int, SlitCovariance>> steps;  // ascending
};

std::string CovarianceFileText(const SavedCovariance& c);

// The file's figures, or none when the text is not such a file.
std::optional<SavedCovariance> ParseCovarianceFile(const std::string& text);

// The saved covariance at the step nearest `step`, when one lies within `reach` steps of it.
std::optional<SlitCovariance> CovarianceNear(const SavedCovariance& c, int step, int reach);

}  // namespace gc
