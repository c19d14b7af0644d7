/*
 * Fits y against the powers of u with the shared least-squares solver and derives two coefficient
 * covariances from the same decomposition: the classical sigma^2 N with N = (A^T A)^+, and a
 * leverage-corrected sandwich N X^T diag(e_k^2) X N. Each failure sets `unavailable` and returns
 * early, so the later fields stay empty. VarianceAt and RobustVarianceAt then push either matrix
 * through g = (1, u, u^2, ..).
 */
#include "uncertainty/polynomial_covariance.h"

#include <cmath>

#include "fit/least_squares.h"
#include "shell/format.h"

namespace gc {

PolynomialCovariance FitCovariance(const std::vector<double>& u, const std::vector<double>& y,
                                   int terms) {
  PolynomialCovariance c;
  c.points = static_cast<int>(u.size());
  c.terms = terms;
  // Checked before any rank is known: 3 lines for 3 coefficients gives no figures even when the
  // system is regular.
  if (c.points <= terms) {
    c.unavailable = Format("n/a: %d lines for %d coefficients", c.points, terms);
    return c;
  }
  DesignMatrix design(c.points, terms);
  for (int k = 0; k < c.points; ++k) {
    design(k, 0) = 1.0;
    // Each column is the previous one times u, so the columns hold 1, u, u^2, .. in the order
    // `covariance` is indexed.
    for (int j = 1; j < terms; ++j) design(k, j) = design(k, j - 1) * u[k];
  }
  const LeastSquaresSolver solver(design);
  const int rank = solver.rank();
  // Degrees of freedom count the coefficients the data determine, the solver's rank, not `terms`.
  c.dof = c.points - rank;
  if (rank < terms) {
    c.unavailable =
        Format("n/a: singular system, the lines determine %d of %d coefficients", rank, terms);
    return c;
  }
  const std::vector<double> a = solver.Solve(y);
  std::vector<double> residual(c.points);
  double sum = 0;
  for (int k = 0; k < c.points; ++k) {
    double f = 0;
    for (int j = 0; j < terms; ++j) f += design(k, j) * a[j];
    residual[k] = y[k] - f;
    sum += residual[k] * residual[k];
  }
  c.residualVariance = sum / c.dof;
  if (!std::isfinite(c.residualVariance)) {
    c.unavailable = "n/a: the residuals are not finite";
    return c;
  }
  const std::vector<double>& n = solver.normalInverse();
  c.covariance = n;
  // The classical covariance is sigma^2 (A^T A)^+, taken from the solver's pseudo-inverse.
  for (double& v : c.covariance) v *= c.residualVariance;

  const auto at = [terms](std::vector<double>& m, int i, int j) -> double& {
    return m[std::size_t(i) * terms + j];
  };
  std::vector<double> normal = n, meat(std::size_t(terms) * terms, 0.0);
  for (int k = 0; k < c.points; ++k) {
    double leverage = 0;
    for (int i = 0; i < terms; ++i)
      for (int j = 0; j < terms; ++j) leverage += design(k, i) * at(normal, i, j) * design(k, j);
    // A leverage of 1 (or a NaN) returns here with `covariance` set but `robustCovariance` still
    // empty, so RobustVarianceAt gives 0.
    if (!(1 - leverage > 1e-9)) return c;
    // The residual is inflated as if point k were left out: residual 0.1 at leverage 0.5 gives
    // 0.2, so it weighs 0.04 in the meat, four times its plain square.
    const double e = residual[k] / (1 - leverage);
    for (int i = 0; i < terms; ++i)
      for (int j = 0; j < terms; ++j) at(meat, i, j) += design(k, i) * e * e * design(k, j);
  }
  // Sandwich N * meat * N, all terms x terms row by row.
  c.robustCovariance.assign(std::size_t(terms) * terms, 0.0);
  for (int i = 0; i < terms; ++i)
    for (int j = 0; j < terms; ++j)
      for (int p = 0; p < terms; ++p)
        for (int q = 0; q < terms; ++q)
          at(c.robustCovariance, i, j) += at(normal, i, p) * at(meat, p, q) * at(normal, q, j);
  return c;
}

namespace {

double QuadraticForm(const std::vector<double>& m, int terms, double u) {
  // A matrix of the wrong size, such as an empty robust covariance, yields 0 instead of reading
  // out of range.
  if (m.size() != std::size_t(terms) * terms) return 0;
  std::vector<double> g(terms);
  // pow(0, 0) is 1, so at u = 0 the variance is the constant coefficient's own.
  for (int j = 0; j < terms; ++j) g[j] = std::pow(u, j);
  double v = 0;
  for (int i = 0; i < terms; ++i)
    for (int j = 0; j < terms; ++j) v += g[i] * m[std::size_t(i) * terms + j] * g[j];
  return v;
}

}  // namespace

double VarianceAt(const PolynomialCovariance& c, double u) {
  return QuadraticForm(c.covariance, c.terms, u);
}

double RobustVarianceAt(const PolynomialCovariance& c, double u) {
  return QuadraticForm(c.robustCovariance, c.terms, u);
}

}  // namespace gc
