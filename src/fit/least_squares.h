#pragma once

#include <vector>

#include "shell/error.h"

// Linear least squares through a singular value decomposition. Singular values of 0.0001 or
// less are dropped as an absolute cut, so nearly dependent columns give the minimum-norm
// solution instead of a failure.
namespace gc {

// A dense matrix of rows x cols, stored row by row; element (r, c) counts from 0.
struct DesignMatrix {
  DesignMatrix(int rows, int cols) : rows(rows), cols(cols), values(std::size_t(rows) * cols) {}
  double& operator()(int r, int c) { return values[std::size_t(r) * cols + c]; }
  double operator()(int r, int c) const { return values[std::size_t(r) * cols + c]; }

  int rows;
  int cols;
  std::vector<double> values;
};

// The singular values at or below this are treated as zero.
inline constexpr double kSingularValueCut = 0.0001;

// The pseudo-inverse V diag(1/d) U^T of a design matrix, made once and applied to any number of
// observation vectors. A matrix with fewer rows than columns is refused with a matrix error.
class LeastSquaresSolver {
 public:
  explicit LeastSquaresSolver(const DesignMatrix& a);
  // The coefficient vector (cols values) that fits y (rows values) best.
  std::vector<double> Solve(const std::vector<double>& y) const;
  // The singular values of the decomposition, largest first.
  const std::vector<double>& singularValues() const { return singular_; }
  // How many singular values lie above the cut: the number of coefficients the data determine.
  int rank() const;
  // (A^T A)^+ = V diag(1/d^2) V^T through the same decomposition, with the same singular values
  // dropped: cols x cols, row by row. Times the residual variance it is the coefficients'
  // covariance.
  const std::vector<double>& normalInverse() const { return normalInverse_; }

 private:
  int rows_;
  int cols_;
  std::vector<double> pseudoInverse_;  // cols x rows, row by row
  std::vector<double> singular_;
  std::vector<double> normalInverse_;  // cols x cols, row by row
};

// One-off solve: the coefficients that fit y against the columns of a.
std::vector<double> SolveLeastSquares(const DesignMatrix& a, const std::vector<double>& y);

}  // namespace gc
