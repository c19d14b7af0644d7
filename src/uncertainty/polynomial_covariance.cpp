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
  if (c.points <= terms) {
    c.unavailable = Format("n/a: %d lines for %d coefficients", c.points, terms);
    return c;
  }
  DesignMatrix design(c.points, terms);
  for (int k = 0; k < c.points; ++k) {
    design(k, 0) = 1.0;
    for (int j = 1; j < terms; ++j) design(k, j) = design(k, j - 1) * u[k];
  }
  const LeastSquaresSolver solver(design);
  const int rank = solver.rank();
  c.dof = c.points - rank;
  if (rank < terms) {
    c.unavailable =
        Format("n/a: singular system, the lines determine %d of %d coefficients", rank, terms);
    return c;
  }
  const std::vector<double> a = solver.Solve(y);
  double sum = 0;
  for (int k = 0; k < c.points; ++k) {
    double f = 0;
    for (int j = 0; j < terms; ++j) f += design(k, j) * a[j];
    sum += (y[k] - f) * (y[k] - f);
  }
  c.residualVariance = sum / c.dof;
  if (!std::isfinite(c.residualVariance)) {
    c.unavailable = "n/a: the residuals are not finite";
    return c;
  }
  c.covariance = solver.normalInverse();
  for (double& v : c.covariance) v *= c.residualVariance;
  return c;
}

double VarianceAt(const PolynomialCovariance& c, double u) {
  std::vector<double> g(c.terms);
  for (int j = 0; j < c.terms; ++j) g[j] = std::pow(u, j);
  double v = 0;
  for (int i = 0; i < c.terms; ++i)
    for (int j = 0; j < c.terms; ++j) v += g[i] * c.covariance[std::size_t(i) * c.terms + j] * g[j];
  return v;
}

}  // namespace gc
