/*
 * Computes and formats the LF report's operational block for one candidate cal step.
 * ComputeOperationalBlock evaluates each slit's wavelength and resolution at the corrected step
 * and takes the ozone and SO2 absorption there. It forms sums with the standard weights and with
 * new weights that NewWeights solves from those wavelengths, then adds Rayleigh coefficients and
 * their ozone equivalents. FormatOperationalBlock prints these figures as fixed-width rows.
 * CandidateCalSteps gives the d values to loop over, and ReportQuotient and FiniteOrZero make
 * divisions by a vanishing sum, or non-finite results, print as 0.
 */
#include "report/operational_constants.h"

#include <cmath>
#include <numbers>

#include "absorption/weights.h"
#include "fit/slit_polynomials.h"
#include "shell/format.h"

namespace gc {

namespace {

// Rounds down to two decimals, also for negative values (-1.234 becomes -1.24).
double FloorHundredths(double v) {
  // floor moves toward minus infinity, so 1.239 gives 1.23 and negatives round away from zero,
  // unlike truncation.
  return std::floor(100 * v) * 0.01;
}

// Maps NaN and infinities to 0, so a near-singular solve gives a zero weight instead of a
// non-finite one.
double FiniteOrZero(double v) {
  return std::isfinite(v) ? v : 0.0;
}

}  // namespace

SlitWeights NewWeights(const SlitValues& wavelength, const SlitValues& so2) {
  std::array<double, kSlitCount> x{}, y{};
  // Slit 0 keeps x = y = 0 and takes no part; x is 1000 over the wavelength.
  for (int k = 1; k < kSlitCount; ++k) {
    x[k] = 1000 / wavelength[k];
    y[k] = so2[k];
  }
  // p and q make sum(W), sum(W x) and sum(W y) vanish with W = (0, 0, -1, p, q, 1 - p - q).
  const double d = (y[3] - y[5]) * (x[4] - x[5]) - (y[4] - y[5]) * (x[3] - x[5]);
  double p = 0, q = 0;
  // p by Cramer's rule; q is then taken from the x equation alone, using this unrounded p.
  if (d != 0) p = FiniteOrZero(((y[2] - y[5]) * (x[4] - x[5]) - (y[4] - y[5]) * (x[2] - x[5])) / d);
  if (x[4] - x[5] != 0) q = FiniteOrZero((x[2] - x[5] - p * (x[3] - x[5])) / (x[4] - x[5]));
  // Rounding comes after both are solved, so q uses the exact p; after rounding the sums need not
  // vanish exactly.
  q = FloorHundredths(q);
  p = FloorHundredths(p);

  // r makes sum(V x) vanish with V = (0, -1, 0, 0, 1 - r, r).
  double r = 0;
  // r solves -x1 + (1 - r) x4 + r x5 = 0, that is r = (x1 - x4) / (x5 - x4), floored to 0.01 in
  // place.
  if (x[5] - x[4] != 0) r = std::floor(FiniteOrZero(100 * (x[1] - x[4]) / (x[5] - x[4]))) * 0.01;

  SlitWeights w;
  w.ozone = {0, 0, -1.0, p, q, 1 - p - q};
  w.so2 = {0, -1.0, 0, 0, 1 - r, r};
  return w;
}

double RayleighCoefficient(double wavelength, double pressure, double temperature) {
  // Angstrom to micrometres: 3100 gives 0.31.
  const double x = wavelength * 0.0001;  // micrometres
  // A zero wavelength would divide by zero in the exponent, so the coefficient is 0.
  if (x == 0) return 0;
  // Optical depth of the standard atmosphere with the wavelength-dependent exponent of the
  // usual empirical fit, turned into a decadic coefficient.
  const double tau = 0.008659 * std::pow(x, -(3.6772 + 0.389 * x + 0.09426 / x));
  const double r = tau / std::numbers::ln10 * 10000;
  // Scaled from 1013.25 hPa and 288.15 K to the given pressure and temperature.
  return r * pressure * 0.00098692326671601283 * 288.15 / temperature;
}

double ReportQuotient(double num, double den) {
  if (den == 0) return 0;
  // A non-zero denominator can still give an infinite or NaN quotient from non-finite inputs;
  // those print as 0 too.
  return FiniteOrZero(num / den);
}

std::string FixedWeightsLines() {
  std::string out = "  Original O3 weight";
  for (double w : OzoneWeights) out += Format(" %7.2f", w);
  out += "\n Original SO2 weight";
  for (double v : So2Weights) out += Format(" %7.2f", v);
  out += "\n\n";
  return out;
}

std::vector<int> CandidateCalSteps(const SaveSettings& settings) {
  std::vector<int> steps;
  // With trunc(CalStep) = 12 and StepRange 2 the list is 10, 11, 12, 13, 14.
  const int c = TruncateToStep(settings.calStep);
  // A negative StepRange puts the end below the start, so the loop adds nothing.
  for (int d = c - settings.stepRange; d <= c + settings.stepRange; ++d) steps.push_back(d);
  return steps;
}

OperationalFigures ComputeOperationalBlock(const Model& m, const SaveSettings& settings, int d) {
  const SlitPolynomials& p = m.polynomials;
  OperationalFigures f;
  f.calStep = d;
  // The step truncates ZERO plus d; every polynomial is then evaluated at e, which adds the step
  // correction.
  f.step = TruncateToStep(settings.zero + d);
  const int e = f.step + settings.stepCorrection;
  SlitValues a{}, b{};  // the coefficients as they enter the sums: negated
  for (int i = 0; i < kSlitCount; ++i) {
    f.wavelength[i] = WavelengthAtStep(p, e, i, CoefficientSet::Dispersion);
    f.resolution[i] = ResolutionAtStep(p, e, i);
    const double h = 0.5 * f.resolution[i];
    f.ozoneAbsorption[i] = OzoneAbsorption(f.wavelength[i], h, settings.ozone);
    f.so2Absorption[i] = So2Absorption(f.wavelength[i], h);
    // Because the absorptions are negated before weighting, ozoneSum and ozoneInSo2Sum have the
    // opposite sign of the plain weighted absorptions.
    a[i] = -f.ozoneAbsorption[i];
    b[i] = -f.so2Absorption[i];
    f.ozoneSum += a[i] * OzoneWeights[i];
    f.ozoneInSo2Sum += a[i] * So2Weights[i];
  }

  // The new weights are solved against the negated SO2 coefficients b.
  f.newWeights = NewWeights(f.wavelength, b);
  const SlitValues& W = f.newWeights.ozone;
  const SlitValues& V = f.newWeights.so2;

  // S1 and S2 sum weight / wavelength over the slits after the last one whose weight vanishes.
  double s1 = 0, s2 = 0, x = 0, y = 0;
  for (int i = 0; i < kSlitCount; ++i) {
    f.newOzoneSum += a[i] * W[i];
    // A zero product of wavelength, standard weight and new weight restarts both sums. Since W[0]
    // and W[1] are always 0, S1 and S2 never include slits 0 and 1, and with p = 0 they restart at
    // slit 3 as well.
    if (f.wavelength[i] * OzoneWeights[i] * W[i] == 0) {
      s1 = 0;
      s2 = 0;
    } else {
      s1 += OzoneWeights[i] / f.wavelength[i];
      s2 += W[i] / f.wavelength[i];
    }
    // x and y sum the negated SO2 coefficients with the new and the standard ozone weights.
    x += b[i] * W[i];
    y += b[i] * OzoneWeights[i];
  }
  // With a zero new ozone sum the ozone figures keep their default 0.
  if (f.newOzoneSum != 0) {
    // The factor takes slit 5's wavelength and the new sum A'.
    const double factor = 0.5 * f.wavelength[5] * 1000 / f.newOzoneSum;
    f.ozoneFigures = {FiniteOrZero(factor * s1), FiniteOrZero(factor * s2)};
  }
  // C' weights the negated ozone coefficients a, not b, with the new SO2 weights V.
  for (int i = 0; i < kSlitCount; ++i) f.newSo2Sum += a[i] * V[i];
  // y uses the standard weights and x the new ones, giving the header's Y / A' and X / A' in that
  // order.
  f.so2Figures = {ReportQuotient(y, f.newOzoneSum), ReportQuotient(x, f.newOzoneSum)};

  // The Rayleigh coefficients use wavelengths from the coefficient set OperationalSet picks, at
  // the same step e, not the dispersion set used above.
  const CoefficientSet operational = OperationalSet(p);
  double rw = 0, rW = 0, fw = 0, fW = 0;
  for (int i = 0; i < kSlitCount; ++i) {
    // Always taken at the fixed kRayleighPressure and kRayleighTemperature.
    f.rayleigh[i] = RayleighCoefficient(WavelengthAtStep(p, e, i, operational), kRayleighPressure,
                                        kRayleighTemperature);
    rw += f.rayleigh[i] * OzoneWeights[i];
    rW += f.rayleigh[i] * W[i];
    fw += FixedRayleigh[i] * OzoneWeights[i];
    fW += FixedRayleigh[i] * W[i];
  }
  // Rayleigh optical depth over the ozone sum: the ozone in Dobson units that Rayleigh
  // scattering would appear as.
  f.rayleighDu = {ReportQuotient(0.1 * 1.033 * rw, f.ozoneSum),
                  ReportQuotient(0.1 * 1.033 * rW, f.newOzoneSum)};
  // The same conversion for the firmware's FixedRayleigh, each divided by the matching ozone sum,
  // standard or new.
  f.fixedRayleighDu = {ReportQuotient(0.1 * 1.033 * fw, f.ozoneSum),
                       ReportQuotient(0.1 * 1.033 * fW, f.newOzoneSum)};
  return f;
}

std::string FormatOperationalBlock(const OperationalFigures& f) {
  std::string row1 = Format("%4d Wavelength(A)", f.calStep);
  std::string row2 = "     Resolution(A)";
  std::string row3 = "     O3 Abs (1/cm)";
  std::string row4 = "     SO2Abs (1/cm)";
  for (int i = 0; i < kSlitCount; ++i) {
    row1 += Format(" %7.2f", f.wavelength[i]);
    // Prints the full resolution, of which the absorption above used half.
    row2 += Format(" %7.2f", 2 * (0.5 * f.resolution[i]));
    row3 += Format(" %7.4f", f.ozoneAbsorption[i]);
    row4 += Format(" %7.4f", f.so2Absorption[i]);
  }
  // C ends the first row and A the third, each with its own newline; the second and fourth rows
  // get theirs below.
  row1 += Format(" SO2: %6.4f\n", f.ozoneInSo2Sum);
  row3 += Format("  O3: %6.4f\n", f.ozoneSum);
  std::string out = row1 + row2 + "\n" + row3 + row4 + "\n";

  out += " Ozone weighting: ";
  for (double w : f.newWeights.ozone) out += Format(" %7.2f", w);
  // The new ozone sum, then F S1 and F S2 to one decimal.
  out += Format("  O3: %6.4f %.1f %.1f\n", f.newOzoneSum, f.ozoneFigures[0], f.ozoneFigures[1]);
  out += " SO2   weighting: ";
  for (double v : f.newWeights.so2) out += Format(" %7.2f", v);
  out += Format(" SO2: %6.4f %.1f %.1f\n", f.newSo2Sum, f.so2Figures[0], f.so2Figures[1]);
  out += " Rayleigh coeff.: ";
  for (double r : f.rayleigh) out += Format(" %7.0f", r);
  // Signed Dobson figures, standard weights first and new weights second.
  out += Format("%+6.1f / %+6.1f (DU)\n", f.rayleighDu[0], f.rayleighDu[1]);
  out += " Rayleigh orign.: ";
  for (double r : FixedRayleigh) out += Format(" %7.0f", r);
  out += Format("%+6.1f / %+6.1f (DU)\n\n", f.fixedRayleighDu[0], f.fixedRayleighDu[1]);
  return out;
}

}  // namespace gc
