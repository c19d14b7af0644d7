/*
 * Tests a vector of differences against its covariance. ChiSquareOf eigen-decomposes the
 * covariance, drops its thin directions and returns d^T S^+ d with the rank kept and the
 * pseudo-inverse. ChiSquareSurvival turns such a statistic and its degrees of freedom into a
 * p-value in closed form, and PValueText writes that p-value for a verdict.
 */
#include "uncertainty/chi_square.h"

#include <Eigen/Eigenvalues>
#include <cmath>

#include "shell/format.h"

namespace gc {

ChiSquare ChiSquareOf(const std::vector<double>& d, const std::vector<double>& s, double notSeen) {
  const int n = static_cast<int>(d.size());
  ChiSquare result;
  // Empty or wrongly sized input returns the empty result: value 0, dof 0 and no inverse.
  if (n == 0 || s.size() != std::size_t(n) * n) return result;
  Eigen::MatrixXd covariance(n, n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) covariance(i, j) = s[std::size_t(i) * n + j];
  const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver(covariance);
  if (solver.info() != Eigen::Success) return result;
  const Eigen::VectorXd values = solver.eigenvalues();
  const double largest = values.maxCoeff();
  // With no positive eigenvalue there is no direction to test against.
  if (!(largest > 0)) return result;
  Eigen::Map<const Eigen::VectorXd> difference(d.data(), n);
  const Eigen::MatrixXd& vectors = solver.eigenvectors();
  const Eigen::VectorXd projected = vectors.transpose() * difference;
  Eigen::MatrixXd inverse = Eigen::MatrixXd::Zero(n, n);
  for (int k = 0; k < n; ++k) {
    // Negative eigenvalues, which an estimated covariance can show, fail this cut too. For
    // example, eigenvalues 4 and 1e-5 with the default fraction give a cut of 4e-4, so only the
    // first is kept and dof is 1.
    if (!(values(k) > notSeen * largest)) continue;
    result.value += projected(k) * projected(k) / values(k);
    inverse += vectors.col(k) * vectors.col(k).transpose() / values(k);
    ++result.dof;
  }
  result.inverse.resize(std::size_t(n) * n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) result.inverse[std::size_t(i) * n + j] = inverse(i, j);
  return result;
}

double ChiSquareSurvival(double x, int dof) {
  if (dof <= 0) return 1.0;
  if (!(x > 0)) return 1.0;
  const double h = x / 2;
  // Q(k/2, h): for even k, e^-h sum_{i < k/2} h^i / i!; for odd k, erfc(sqrt h) plus
  // e^-h sum_{i = 1}^{(k-1)/2} h^(i - 1/2) / Gamma(i + 1/2).
  double sum = 0;
  if (dof % 2 == 0) {
    double term = 1;
    for (int i = 0; i < dof / 2; ++i) {
      // term is h^i / i!, built by recurrence; with dof 2 only i = 0 runs, so x = 2 returns e^-1,
      // about 0.368.
      if (i > 0) term *= h / i;
      sum += term;
    }
    return std::exp(-h) * sum;
  }
  // With one degree of freedom the loop is empty: x = 3.84 gives h = 1.92 and erfc(1.386), about
  // 0.05.
  double term = std::sqrt(h) / std::tgamma(1.5);
  for (int i = 1; i <= (dof - 1) / 2; ++i) {
    if (i > 1) term *= h / (i - 0.5);
    sum += term;
  }
  return std::erfc(std::sqrt(h)) + std::exp(-h) * sum;
}

std::string PValueText(double p) {
  return p < 0.001 ? std::string("p < 0.001") : Format("p = %.3f", p);
}

}  // namespace gc
