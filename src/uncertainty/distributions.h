#pragma once

// The reference distributions of the verdicts: Student's t, Fisher's F and the normal, with the
// non-central chi-square and F whose tails give a test's power against a given change.
namespace gc {

// The regularised incomplete beta function I_x(a, b), by its continued fraction (modified
// Lentz), taken from the side where it converges.
double RegularizedBeta(double a, double b, double x);

// P(F > f) for Fisher's F with d1 and d2 degrees of freedom (real, > 0).
double FSurvival(double f, double d1, double d2);

// P(|T| > |t|) for Student's t with `dof` degrees of freedom (real, > 0).
double StudentTwoSided(double t, double dof);

// The standard normal's quantile: the x with P(Z < x) = p, 0 < p < 1 (Acklam's rational
// approximation refined by one Halley step, relative error below 1e-12).
double NormalQuantile(double p);

// The x with P(F(d1, d2) > x) = alpha, and the x with P(chi2(dof) > x) = alpha, by bisection.
double FQuantileAbove(double alpha, double d1, double d2);
double ChiSquareQuantileAbove(double alpha, int dof);

// The probability that a test rejects at `critical` when the statistic is non-central: a
// chi-square of `dof` degrees of freedom with non-centrality `lambda`, or an F of d1 and d2 degrees
// of freedom whose numerator has non-centrality `lambda` (Poisson mixtures of the central
// distributions).
double NoncentralChiSquareSurvival(double critical, int dof, double lambda);
double NoncentralFSurvival(double critical, double d1, double d2, double lambda);

}  // namespace gc
