#include "uncertainty/joint_test.h"

#include <cmath>
#include <limits>

#include "shell/format.h"
#include "uncertainty/chi_square.h"
#include "uncertainty/distributions.h"

namespace gc {

namespace {

constexpr double kInfinite = std::numeric_limits<double>::infinity();
// Beyond this many degrees of freedom an estimated covariance counts as known.
constexpr double kExactDof = 1e6;

// The non-centrality at which the power reaches kDetectionPower, by bisection.
template <typename Power>
double NoncentralityFor(Power&& power) {
  double lo = 0, hi = 1;
  while (power(hi) < kDetectionPower && hi < 1e9) hi *= 2;
  for (int k = 0; k < 100 && hi - lo > 1e-9 * hi; ++k) {
    const double mid = 0.5 * (lo + hi);
    (power(mid) < kDetectionPower ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}

// 1^T M 1 of an n x n matrix.
double OnesForm(const std::vector<double>& m) {
  double sum = 0;
  for (double v : m) sum += v;
  return sum;
}

}  // namespace

double SatterthwaiteDof(const std::vector<double>& variances, const std::vector<double>& dof) {
  double total = 0, spread = 0;
  for (std::size_t k = 0; k < variances.size(); ++k) {
    total += variances[k];
    if (k < dof.size() && dof[k] < kExactDof) spread += variances[k] * variances[k] / dof[k];
  }
  if (!(spread > 0)) return kInfinite;
  return total * total / spread;
}

JointTest RunJointTest(const JointTestInput& in) {
  JointTest t;
  const std::size_t n = in.difference.size();
  const ChiSquare plain = ChiSquareOf(in.difference, in.covariance);
  t.chi2 = plain.value;
  t.dof = plain.dof;
  if (t.dof == 0) {
    t.why = "no degree of freedom";
    return t;
  }
  std::vector<double> diagonal(n);
  for (std::size_t i = 0; i < n; ++i) diagonal[i] = in.covariance[i * n + i];
  // The slits' variances of a joint fit share their estimated scale: they are one estimate, not
  // n independent ones, so var(sum S_ii) = 2 (sum S_ii / sqrt(nu_i))^2 and
  // nu = (sum S_ii)^2 / (sum S_ii / sqrt(nu_i))^2, which is nu itself when every slit has it.
  double total = 0, spread = 0;
  for (std::size_t i = 0; i < n; ++i) {
    total += diagonal[i];
    if (i < in.dof.size() && in.dof[i] < kExactDof) spread += diagonal[i] / std::sqrt(in.dof[i]);
  }
  t.referenceDof = spread > 0 ? total * total / (spread * spread) : kInfinite;
  const double information = OnesForm(plain.inverse);  // 1^T S^+ 1

  if (in.independent) {
    // Normal scores of the t's; the widened variances for the power.
    double scores = 0, widened = 0;
    bool exact = true;
    for (std::size_t i = 0; i < n; ++i) {
      if (!(diagonal[i] > 0)) continue;
      const double nu = i < in.dof.size() ? in.dof[i] : kInfinite;
      const double z = in.difference[i] / std::sqrt(diagonal[i]);
      if (nu >= kExactDof) {
        scores += z * z;
        widened += 1 / diagonal[i];
        continue;
      }
      exact = false;
      if (!(nu > 0)) {
        t.why = "a slit's uncertainty has no degree of freedom";
        return t;
      }
      const double tail = StudentTwoSided(z, nu);
      const double score = tail > 0 ? -NormalQuantile(tail / 2) : 40.0;
      scores += score * score;
      const double q = FQuantileAbove(kSignificanceLevel, 1, nu);  // t_0.975^2
      widened += 1 / (diagonal[i] * q / 3.841458820694124);
    }
    t.reference = exact ? "chi-square" : "normal scores of Student's t";
    t.pValue = ChiSquareSurvival(scores, t.dof);
    const double critical = ChiSquareQuantileAbove(kSignificanceLevel, t.dof);
    const double lambda =
        NoncentralityFor([&](double l) { return NoncentralChiSquareSurvival(critical, t.dof, l); });
    if (widened > 0) t.detectableShift = std::sqrt(lambda / widened);
    return t;
  }

  if (t.referenceDof >= kExactDof) {
    t.reference = "chi-square";
    t.pValue = ChiSquareSurvival(t.chi2, t.dof);
    const double critical = ChiSquareQuantileAbove(kSignificanceLevel, t.dof);
    const double lambda =
        NoncentralityFor([&](double l) { return NoncentralChiSquareSurvival(critical, t.dof, l); });
    if (information > 0) t.detectableShift = std::sqrt(lambda / information);
    return t;
  }
  const double nu = t.referenceDof;
  t.reference = Format("F(%d, %.1f)", t.dof, nu);
  t.pValue = FSurvival(t.chi2 / t.dof, t.dof, nu);
  const double critical = FQuantileAbove(kSignificanceLevel, t.dof, nu);
  const double lambda =
      NoncentralityFor([&](double l) { return NoncentralFSurvival(critical, t.dof, nu, l); });
  if (information > 0) t.detectableShift = std::sqrt(lambda / information);
  return t;
}

}  // namespace gc
