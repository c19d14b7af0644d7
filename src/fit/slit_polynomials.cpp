/*
 * Evaluates and inverts the per-slit polynomials of a SlitPolynomials value: wavelength and line
 * width against the micrometer step, the step that gives a wavelength, and the economised
 * quadratic of a cubic. Each function reads one slit's row, selected by the slit index.
 * OperationalSet chooses which row set callers evaluate. DeriveQuadratic has to run on a slit's
 * cubic before a derivedQuadratic row means anything.
 */
#include "fit/slit_polynomials.h"

#include <algorithm>
#include <cmath>

#include "shell/format.h"

namespace gc {

double WavelengthAtStep(const SlitPolynomials& p, int step, int slit, CoefficientSet set) {
  const auto& row =
      set == CoefficientSet::Dispersion ? p.dispersion[slit] : p.derivedQuadratic[slit];
  const double s = step;
  double sum = 0;
  // The sum stops at four terms whatever termCount says, because a row holds four coefficients. A
  // termCount of 0 gives 0.
  for (int i = 0; i < p.termCount && i < 4; ++i) sum += row[i] * std::pow(s, i);
  return sum;
}

double DispersionAt(const SlitPolynomials& p, double step, int slit) {
  double sum = 0;
  // Horner's rule from the highest kept term down, which takes a real step: with three terms it
  // computes (c2 s + c1) s + c0.
  for (int i = std::min(p.termCount, 4) - 1; i >= 0; --i) sum = sum * step + p.dispersion[slit][i];
  return sum;
}

double ResolutionAtStep(const SlitPolynomials& p, int step, int slit) {
  const double s = step;
  double sum = 0;
  // Width rows are summed to three terms at most.
  for (int i = 0; i < p.resolutionTermCount && i < 3; ++i)
    sum += p.resolutionPolynomial[slit][i] * std::pow(s, i);
  return sum;
}

CoefficientSet OperationalSet(const SlitPolynomials& p) {
  // A four-term (cubic) fit is evaluated through its economised quadratic; any other term count
  // through the dispersion row itself.
  return p.termCount == 4 ? CoefficientSet::DerivedQuadratic : CoefficientSet::Dispersion;
}

double StepAtWavelength(const double* row, double wavelength, int slit) {
  const double c0 = row[0], c1 = row[1], c2 = row[2];
  // An exactly zero c2 returns step 0 rather than solving the linear case.
  if (c2 == 0) return 0;
  const double discriminant = c1 * c1 - 4 * c2 * (c0 - wavelength);
  if (discriminant < 0)
    throw Error(ErrorKind::GratingModel,
                Format("The wavelength %.3f A lies beyond the turning point of the "
                       "dispersion of slit %d; no step gives it.",
                       wavelength, slit));
  // Quadratic formula with the + root. Example: c0 = 0, c1 = 1, c2 = 1 and wavelength 2 give
  // discriminant 9 and step (3 - 1) / 2 = 1, and indeed 0 + 1 + 1 = 2.
  return (std::sqrt(discriminant) - c1) / (2 * c2);
}

std::array<double, 3> EconomisedQuadratic(const std::array<double, 4>& c) {
  // Chebyshev economisation: over t = (s - M) / H in -1..1 the cubic term t^3 is replaced by its
  // best quadratic approximation 0.75 t (t^3 = (3 t + T3(t)) / 4), so the quadratic differs
  // from the cubic by A3 T3(t) / 4 at most.
  const double M = 5000, H = 5000;
  // A0 to A3 are the cubic's coefficients re-expanded in t about the middle step M and scaled by
  // the half-range H.
  const double A0 = c[0] + c[1] * M + c[2] * M * M + c[3] * M * M * M;
  const double A1 = H * (c[1] + 2 * c[2] * M + 3 * c[3] * M * M);
  const double A2 = H * H * (c[2] + 3 * c[3] * M);
  const double A3 = H * H * H * c[3];
  // Only the linear coefficient takes 0.75 A3; the t^3 term is then dropped.
  const double B0 = A0, B1 = A1 + 0.75 * A3, B2 = A2;
  // Substituting t = (s - M) / H back into B0 + B1 t + B2 t^2 gives the constant, linear and
  // quadratic coefficients in s.
  return {B0 - B1 * M / H + B2 * M * M / (H * H), B1 / H - 2 * B2 * M / (H * H), B2 / (H * H)};
}

void DeriveQuadratic(SlitPolynomials& p, int slit) {
  const auto q = EconomisedQuadratic(p.dispersion[slit]);
  // Only entries 0 to 2 of the row are written.
  std::copy(q.begin(), q.end(), p.derivedQuadratic[slit].begin());
}

void ClearSlitPolynomials(SlitPolynomials& p, int slit) {
  // at() throws std::out_of_range for a slit outside the arrays.
  p.dispersion.at(slit).fill(0.0);
  p.derivedQuadratic.at(slit).fill(0.0);
  p.resolutionPolynomial.at(slit).fill(0.0);
}

}  // namespace gc
