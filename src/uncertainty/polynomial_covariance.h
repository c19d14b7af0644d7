#pragma once

#include <string>
#include <vector>

// The statistics of a polynomial fitted by least squares to points (u, y): the residual variance
// and the coefficients' covariance, computed through the fit's own decomposition so that the
// singular values the fit drops are dropped here too.
namespace gc {

struct PolynomialCovariance {
  int points = 0;               // n
  int terms = 0;                // coefficients of the polynomial
  int dof = 0;                  // n - the number of coefficients the data determine
  double residualVariance = 0;  // sigma^2 = residual sum of squares / dof
  // sigma^2 (A^T A)^+, terms x terms, row by row, for the coefficients of the powers of u.
  std::vector<double> covariance;
  // The sandwich estimate N X^T diag(e_k^2 / (1 - h_k)^2) X N (N = (A^T A)^+, h_k the leverage
  // of point k): the coefficients' covariance when the lines' noise differs from line to line,
  // as it does between weak and strong lamp lines. It takes each residual as left out of the
  // fit, so it errs on the safe side. Empty when a point has a leverage of 1.
  std::vector<double> robustCovariance;
  // Empty when the figures hold; otherwise why there are none ("n/a: 3 lines for 3 coefficients").
  std::string unavailable;
  bool available() const { return unavailable.empty(); }
};

// Fits y against 1, u, .., u^(terms-1) as the slit fits do and returns the statistics. Too few
// points, no degrees of freedom or a singular system give an unavailable result, never an
// error.
PolynomialCovariance FitCovariance(const std::vector<double>& u, const std::vector<double>& y,
                                   int terms);

// The variance of the fitted polynomial's value at u: g^T C g with g = (1, u, u^2, ..), from
// `covariance`, or from `robustCovariance` (0 when there is none).
double VarianceAt(const PolynomialCovariance& c, double u);
double RobustVarianceAt(const PolynomialCovariance& c, double u);

}  // namespace gc
