/*
 * Evaluates the tail probabilities and quantiles the verdicts rest on. RegularizedBeta, through a
 * continued fraction, underlies the F and Student tails, and the chi-square tail comes from
 * ChiSquareSurvival. QuantileAbove inverts any decreasing tail by bisection. PoissonMixture builds
 * the non-central tails as Poisson-weighted sums of central ones, and these give a test's power.
 */
#include "uncertainty/distributions.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "uncertainty/chi_square.h"

namespace gc {

namespace {

// The continued fraction of I_x(a, b) (Numerical Recipes' betacf, modified Lentz).
double BetaFraction(double a, double b, double x) {
  // kTiny replaces any denominator near zero, so the Lentz recurrences never divide by zero.
  constexpr double kTiny = 1e-300;
  const double qab = a + b, qap = a + 1, qam = a - 1;
  double c = 1, d = 1 - qab * x / qap;
  if (std::fabs(d) < kTiny) d = kTiny;
  d = 1 / d;
  double h = d;
  // Each pass applies the fraction's even and then its odd term. It stops when a pass changes h by
  // a factor within 1e-14 of 1, or after 500 passes with h as it stands.
  for (int m = 1; m <= 500; ++m) {
    const int m2 = 2 * m;
    double aa = m * (b - m) * x / ((qam + m2) * (a + m2));
    d = 1 + aa * d;
    if (std::fabs(d) < kTiny) d = kTiny;
    c = 1 + aa / c;
    if (std::fabs(c) < kTiny) c = kTiny;
    d = 1 / d;
    h *= d * c;
    aa = -(a + m) * (qab + m) * x / ((a + m2) * (qap + m2));
    d = 1 + aa * d;
    if (std::fabs(d) < kTiny) d = kTiny;
    c = 1 + aa / c;
    if (std::fabs(c) < kTiny) c = kTiny;
    d = 1 / d;
    const double step = d * c;
    h *= step;
    if (std::fabs(step - 1) < 1e-14) break;
  }
  return h;
}

// Bisection of a decreasing tail probability for the point where it equals alpha.
template <typename Tail>
double QuantileAbove(double alpha, Tail&& tail) {
  double lo = 0, hi = 1;
  while (tail(hi) > alpha && hi < 1e12) hi *= 2;
  for (int k = 0; k < 200 && hi - lo > 1e-12 * hi; ++k) {
    const double mid = 0.5 * (lo + hi);
    (tail(mid) > alpha ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}

// Sums w_k tail(k) over the Poisson weights w_k of mean lambda / 2, from the mode outwards until
// the weights left are negligible.
template <typename Tail>
double PoissonMixture(double lambda, Tail&& tail) {
  const double mean = lambda / 2;
  if (!(mean > 0)) return tail(0);
  const int mode = static_cast<int>(std::floor(mean));
  const auto weight = [mean](int k) {
    // The weight is taken in logarithms, so that mean^k and k! cannot overflow.
    return std::exp(k * std::log(mean) - mean - std::lgamma(k + 1.0));
  };
  double sum = 0, taken = 0;
  // Starting at the mode, where the weights are largest, lets both loops stop once weights turn
  // negligible. The upward loop also stops at 1 - 1e-14 of total weight or after 100000 terms.
  for (int k = mode; k >= 0; --k) {
    const double w = weight(k);
    sum += w * tail(k);
    taken += w;
    if (w < 1e-15 && k < mode) break;
  }
  for (int k = mode + 1; taken < 1 - 1e-14 && k < mode + 100000; ++k) {
    const double w = weight(k);
    sum += w * tail(k);
    taken += w;
    if (w < 1e-15 && k > mean) break;
  }
  return std::clamp(sum, 0.0, 1.0);
}

}  // namespace

double RegularizedBeta(double a, double b, double x) {
  // x at or below 0, or NaN, gives 0; x at or above 1 gives 1.
  if (!(x > 0)) return 0;
  if (!(x < 1)) return 1;
  // front is x^a (1 - x)^b / B(a, b), formed through lgamma so that it does not overflow.
  const double front = std::exp(std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) +
                                a * std::log(x) + b * std::log1p(-x));
  // Below (a + 1) / (a + b + 2) the fraction is used directly; above it the symmetry I_x(a, b) = 1
  // - I_{1-x}(b, a) is used.
  if (x < (a + 1) / (a + b + 2)) return front * BetaFraction(a, b, x) / a;
  return 1 - front * BetaFraction(b, a, 1 - x) / b;
}

double FSurvival(double f, double d1, double d2) {
  if (!(f > 0)) return 1;
  // P(F > f) = I_{d2 / (d2 + d1 f)}(d2 / 2, d1 / 2).
  return RegularizedBeta(d2 / 2, d1 / 2, d2 / (d2 + d1 * f));
}

double StudentTwoSided(double t, double dof) {
  // An infinite t leaves no tail beyond it; t = 0 gives x = 1 and so probability 1.
  if (!std::isfinite(t)) return 0;
  return RegularizedBeta(dof / 2, 0.5, dof / (dof + t * t));
}

double NormalQuantile(double p) {
  if (!(p > 0)) return -INFINITY;
  if (!(p < 1)) return INFINITY;
  static constexpr double a[] = {-3.969683028665376e+01, 2.209460984245205e+02,
                                 -2.759285104469687e+02, 1.383577518672690e+02,
                                 -3.066479806614716e+01, 2.506628277459239e+00};
  static constexpr double b[] = {-5.447609879822406e+01, 1.615858368580409e+02,
                                 -1.556989798598866e+02, 6.680131188771972e+01,
                                 -1.328068155288572e+01};
  static constexpr double c[] = {-7.784894002430293e-03, -3.223964580411365e-01,
                                 -2.400758277161838e+00, -2.549732539343734e+00,
                                 4.374664141464968e+00,  2.938163982698783e+00};
  static constexpr double d[] = {7.784695709041462e-03, 3.224671290700398e-01,
                                 2.445134137142996e+00, 3.754408661907416e+00};
  double x;
  if (p < 0.02425) {
    const double q = std::sqrt(-2 * std::log(p));
    x = (((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
        ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1);
  } else if (p > 1 - 0.02425) {
    const double q = std::sqrt(-2 * std::log1p(-p));
    x = -(((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
        ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1);
  } else {
    const double q = p - 0.5, r = q * q;
    x = (((((a[0] * r + a[1]) * r + a[2]) * r + a[3]) * r + a[4]) * r + a[5]) * q /
        (((((b[0] * r + b[1]) * r + b[2]) * r + b[3]) * r + b[4]) * r + 1);
  }
  // One Halley step on P(Z < x) - p.
  const double e = 0.5 * std::erfc(-x / std::sqrt(2.0)) - p;
  // u is the probability error divided by the normal density at x, so x - u is a Newton step; the
  // denominator adds Halley's curvature term.
  const double u = e * std::sqrt(2 * std::numbers::pi) * std::exp(x * x / 2);
  return x - u / (1 + x * u / 2);
}

double FQuantileAbove(double alpha, double d1, double d2) {
  return QuantileAbove(alpha, [&](double x) { return FSurvival(x, d1, d2); });
}

double ChiSquareQuantileAbove(double alpha, int dof) {
  return QuantileAbove(alpha, [&](double x) { return ChiSquareSurvival(x, dof); });
}

double NoncentralChiSquareSurvival(double critical, int dof, double lambda) {
  return PoissonMixture(lambda, [&](int k) { return ChiSquareSurvival(critical, dof + 2 * k); });
}

double NoncentralFSurvival(double critical, double d1, double d2, double lambda) {
  // F' = (chi2'(d1, lambda) / d1) / (chi2(d2) / d2) exceeds f when the Beta(d1 / 2 + k, d2 / 2)
  // variable of the k-th Poisson term exceeds y = d1 f / (d1 f + d2).
  const double y = d1 * critical / (d1 * critical + d2);
  return PoissonMixture(lambda, [&](int k) { return 1 - RegularizedBeta(d1 / 2 + k, d2 / 2, y); });
}

}  // namespace gc
