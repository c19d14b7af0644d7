#pragma once

#include <array>
#include "shell/error.h"

#include "shell/scan_table.h"

// Evaluating and inverting the slit polynomials: wavelength (Angstrom) and line width against
// the grating micrometer step.
namespace gc {

enum class CoefficientSet { Dispersion, DerivedQuadratic };

// The wavelength at a whole step from the slit's row of the chosen set, summing `termCount`
// terms.
double WavelengthAtStep(const SlitPolynomials& p, int step, int slit, CoefficientSet set);
// The fitted dispersion of the slit (the run's `termCount` terms) at a real step, such as a
// line's centre plus the step correction.
double DispersionAt(const SlitPolynomials& p, double step, int slit);
// The line width in Angstrom at a whole step, summing `resolutionTermCount` terms.
double ResolutionAtStep(const SlitPolynomials& p, int step, int slit);

// The set that the width computation and the operational wavelengths evaluate:
// derivedQuadratic when termCount is 4, else dispersion.
CoefficientSet OperationalSet(const SlitPolynomials& p);

// The step, unrounded, at which the quadratic part (c0, c1, c2) of a row gives `wavelength`:
// the root that tends to (wavelength - c0) / c1 as c2 tends to 0. 0 when c2 is exactly 0. A
// wavelength beyond the turning point of the quadratic raises a grating-model error naming the
// slit and the wavelength.
double StepAtWavelength(const double* row, double wavelength, int slit);
inline double StepAtWavelength(const std::array<double, 4>& row, double wavelength, int slit) {
  return StepAtWavelength(row.data(), wavelength, slit);
}
inline double StepAtWavelength(const std::array<double, 3>& row, double wavelength, int slit) {
  return StepAtWavelength(row.data(), wavelength, slit);
}

// The economised quadratic of a cubic c0 + c1 s + c2 s^2 + c3 s^3 over steps 0 to 10000.
std::array<double, 3> EconomisedQuadratic(const std::array<double, 4>& cubic);

// Replaces the slit's cubic dispersion by its economised quadratic over steps 0 to 10000 in
// entries 0 to 2 of derivedQuadratic[slit].
void DeriveQuadratic(SlitPolynomials& p, int slit);

// Forgets every polynomial of a slit (all coefficients 0): a slit that a run did not fit.
void ClearSlitPolynomials(SlitPolynomials& p, int slit);

}  // namespace gc
