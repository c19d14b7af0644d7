#pragma once

#include <array>
#include <vector>

#include "fit/slit_polynomials.h"

// The geometric model of the grating and its six exit slits, and the joint fit of all slits'
// dispersions through it.
namespace gc {

inline constexpr int kMaxJointDegree = 5;

// Model constants. Lengths share one unit; only their ratios to kGratingR matter.
inline constexpr double kGratingR = 324.0;
inline constexpr double kGrooveDensity = 3600.0;  // grooves per millimetre
inline constexpr double kGratingA = 50.01;
inline constexpr double kGratingB = 107.91;
inline constexpr std::array<double, 6> kSlitOffsets{-10.122, -7.158, -3.485, 0.0, 3.434, 6.871};

// The fixed angle between incidence and the grating normal's reference, 2 asin(A / R).
double GratingAngleOffset();

// The angle of slit k for the correction p: 2 asin((B - A + offset_k + p) / R).
double SlitAngle(int slit, double correction);

// The wavelength in Angstrom that reaches the slit of angle theta at grating angle t.
double WavelengthAtGratingAngle(double t, double theta);

// The wavelength that reaches slit `toSlit` at the grating angle at which `lambda` is centred on
// slit `fromSlit`; pFrom and pTo are the two slits' offset corrections. Raises a
// grating-model error ("outside the grating model's range") when the grating angle cannot be found.
double TransferWavelength(double lambda, int fromSlit, int toSlit, double pFrom, double pTo);

// One selected scan as the joint fit reads it; the slot is carried along but not used.
struct LineRow {
  int slit;
  int slot;
  double wavelength;  // nominal, Angstrom
  double centre;      // line centre in steps on the present scale (shifted by the step correction)
};

struct JointFitResult {
  int degree = 3;
  // [slit][i]: coefficient i multiplies the step to the power i; entries above `degree` are 0.
  std::array<std::array<double, kMaxJointDegree + 1>, 6> coefficients{};
  std::array<double, 6> offsetCorrections{};
};

// Fits all slits together: every line is carried to each slit in turn through the grating
// model, one polynomial of the given degree (at most 5) per slit is fitted to all carried lines,
// and the slits' offset corrections are adjusted over `iterations` passes per slit. No rows at
// all, or fewer rows than coefficients, raise a matrix error; a line outside the model's range a
// grating-model error.
// The cubic mode fits a slit that has at least this many checked lines: one gives its offset
// correction, the second its line width's slope.
inline constexpr int kMinJointSlitLines = 2;

// The rows of the slits that the joint fit can fit (kMinJointSlitLines or more lines each).
std::vector<LineRow> JointFitRows(const std::vector<LineRow>& rows);

JointFitResult JointDispersionFit(const std::vector<LineRow>& rows, int degree, int iterations);

// Stores a cubic joint-fit result in the slit polynomials: the four coefficients of each slit
// into `dispersion`, and into `derivedQuadratic` with entry 3 set to 0, whose entries 0 to 2
// DeriveQuadratic then replaces by the economised quadratic.
void StoreJointFit(SlitPolynomials& p, const JointFitResult& result);

}  // namespace gc
