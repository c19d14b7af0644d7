/*
 * Decomposes a design matrix once by singular value decomposition and keeps its pseudo-inverse, so
 * that each Solve is one matrix-vector product over new observations. Singular values at or below
 * kSingularValueCut count as zero in both the pseudo-inverse and normalInverse_, and rank() counts
 * the ones kept. SolveLeastSquares builds a solver for a single right-hand side.
 */
#include "fit/least_squares.h"

#include <Eigen/SVD>
#include <cmath>

#include "shell/format.h"

namespace gc {

LeastSquaresSolver::LeastSquaresSolver(const DesignMatrix& a) : rows_(a.rows), cols_(a.cols) {
  if (a.rows < a.cols)
    throw Error(
        ErrorKind::Matrix,
        Format("Cannot decompose a matrix with fewer rows than columns: %d rows (lines) for %d "
               "columns (coefficients).",
               a.rows, a.cols));
  for (double v : a.values)
    if (!std::isfinite(v))
      throw Error(ErrorKind::Matrix,
                  "Cannot decompose a matrix that holds a value that is not a number.");

  Eigen::MatrixXd m(a.rows, a.cols);
  for (int r = 0; r < a.rows; ++r)
    for (int c = 0; c < a.cols; ++c) m(r, c) = a(r, c);

  // Eigen's own threshold is relative to the largest singular value and would drop the small
  // higher-order columns of a dispersion fit; the cut here is absolute, on the singular values
  // themselves, and the pseudo-inverse is built by hand.
  const Eigen::JacobiSVD<Eigen::MatrixXd> svd(m, Eigen::ComputeThinU | Eigen::ComputeThinV);
  const Eigen::VectorXd& d = svd.singularValues();
  Eigen::VectorXd inverse(d.size());
  // Kept so that rank() can count the singular values above the cut after construction.
  singular_.resize(d.size());
  for (Eigen::Index j = 0; j < d.size(); ++j) {
    singular_[j] = d(j);
    inverse(j) = d(j) > kSingularValueCut ? 1.0 / d(j) : 0.0;
  }
  const Eigen::MatrixXd p = svd.matrixV() * inverse.asDiagonal() * svd.matrixU().transpose();
  // Stored with coefficient c's row starting at c * rows_, so Solve walks one contiguous row per
  // coefficient.
  pseudoInverse_.resize(std::size_t(cols_) * rows_);
  for (int c = 0; c < cols_; ++c)
    for (int r = 0; r < rows_; ++r) pseudoInverse_[std::size_t(c) * rows_ + r] = p(c, r);
  // V diag(1/d^2) V^T is the pseudo-inverse of A^T A, the normal matrix; a cut singular value adds
  // nothing to it.
  const Eigen::MatrixXd n =
      svd.matrixV() * inverse.array().square().matrix().asDiagonal() * svd.matrixV().transpose();
  normalInverse_.resize(std::size_t(cols_) * cols_);
  for (int i = 0; i < cols_; ++i)
    for (int j = 0; j < cols_; ++j) normalInverse_[std::size_t(i) * cols_ + j] = n(i, j);
}

int LeastSquaresSolver::rank() const {
  int kept = 0;
  for (double d : singular_)
    if (d > kSingularValueCut) ++kept;
  return kept;
}

std::vector<double> LeastSquaresSolver::Solve(const std::vector<double>& y) const {
  // Any length other than the row count the solver was built for is refused, rather than read past
  // the end of the stored row.
  if (static_cast<int>(y.size()) != rows_)
    throw Error(ErrorKind::Matrix,
                Format("The observations (%zu) do not match the rows of the matrix (%d).", y.size(),
                       rows_));
  std::vector<double> a(cols_, 0.0);
  for (int c = 0; c < cols_; ++c) {
    const double* row = &pseudoInverse_[std::size_t(c) * rows_];
    double sum = 0;
    for (int r = 0; r < rows_; ++r) sum += row[r] * y[r];
    a[c] = sum;
  }
  return a;
}

std::vector<double> SolveLeastSquares(const DesignMatrix& a, const std::vector<double>& y) {
  return LeastSquaresSolver(a).Solve(y);
}

}  // namespace gc
