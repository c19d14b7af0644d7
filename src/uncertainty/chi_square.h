#pragma once

#include <string>
#include <vector>

// The chi-square test of a vector of differences against their covariance.
namespace gc {

struct ChiSquare {
  double value = 0;  // d^T S^+ d
  int dof = 0;       // the rank of S: the independent differences tested
  // S^+, n x n row by row: the inverse over the directions kept.
  std::vector<double> inverse;
};

// A direction of the differences whose variance lies below this fraction of the largest (a
// standard deviation below 1 % of the largest) is not seen: the covariances that make S are
// estimated, and so thin a direction rests on their rounding and on a component estimated as
// nothing rather than on anything measured.
inline constexpr double kNotSeenFraction = 1e-4;

// d^T S^+ d for the n differences `d` and their n x n covariance `s` (row by row), through the
// eigen-decomposition of S: directions whose variance is below `notSeen` of the largest are
// left out, and each one left out takes a degree of freedom away.
ChiSquare ChiSquareOf(const std::vector<double>& d, const std::vector<double>& s,
                      double notSeen = kNotSeenFraction);

// The probability that a chi-square variable of `dof` degrees of freedom exceeds `x`: the upper
// regularised gamma function Q(dof / 2, x / 2), in closed form for whole degrees of freedom.
double ChiSquareSurvival(double x, int dof);

// A p-value as the verdicts write it: "p < 0.001" or "p = 0.123".
std::string PValueText(double p);

}  // namespace gc
