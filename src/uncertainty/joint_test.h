#pragma once

#include <optional>
#include <string>
#include <vector>

// The joint test of a comparison's differences against their covariance when that covariance is
// estimated from residuals, not known: the reference distribution carries the estimate's own
// uncertainty through its degrees of freedom, and the test's power gives the smallest change it
// would have found.
namespace gc {

// A test's level and the power at which a change counts as one that would have been seen.
inline constexpr double kSignificanceLevel = 0.05;
inline constexpr double kDetectionPower = 0.8;

struct JointTestInput {
  std::vector<double> difference;  // n
  std::vector<double> covariance;  // n x n, row by row
  // Per difference: the effective degrees of freedom of its variance (infinite when exact).
  std::vector<double> dof;
  // Each difference's variance is estimated by itself (separate fits, no covariance between
  // them); otherwise the estimates share their scale, as the joint fit's do.
  bool independent = false;
};

struct JointTest {
  double chi2 = 0;  // d^T S^+ d
  int dof = 0;      // directions tested (the rank of S over the directions seen)
  // The covariance's effective degrees of freedom (Satterthwaite); infinite when exact.
  double referenceDof = 0;
  std::string reference;  // how p was made, e.g. "F(6, 23.4)"
  std::optional<double> pValue;
  std::string why;  // why there is no p
  // The smallest change of every difference alike that the test finds with kDetectionPower at
  // p < kSignificanceLevel; none without a p or when S does not see that change.
  std::optional<double> detectableShift;
};

// Scalar differences with known covariance give chi-square(n). Estimated covariances that share
// one scale (S = s^2 A, s^2 with nu degrees of freedom) give chi2 / n ~ F(n, nu); with each
// slit's nu_i (Satterthwaite over the two sides), the slits' variances taken as one estimate:
// nu = (sum S_ii)^2 / (sum S_ii / sqrt(nu_i))^2.
// Independent estimates give each difference a Student t of its own degrees of freedom; each t is
// turned into the normal score of the same tail probability and the sum of their squares is
// referred to chi-square(n). The detectable change comes from the non-central chi-square or F
// with non-centrality delta^2 1^T S^+ 1 (for independent t's, each variance is widened by
// (t_0.975 / z_0.975)^2 of its degrees of freedom, an approximation).
JointTest RunJointTest(const JointTestInput& input);

// Satterthwaite's effective degrees of freedom of a sum of independent variance estimates v_k
// with nu_k degrees of freedom each: (sum v_k)^2 / sum (v_k^2 / nu_k); infinite when every term
// is exact.
double SatterthwaiteDof(const std::vector<double>& variances, const std::vector<double>& dof);

}  // namespace gc
