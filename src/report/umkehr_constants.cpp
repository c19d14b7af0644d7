/*
 * Derives the Umkehr positions and two blocks of per-slit figures from the fitted slit polynomials
 * and the save settings, then formats them as LF report text. ComputeUmkehrPositions must come
 * first, because its umkOffset is the second block's d and also goes into the constants files.
 * Both blocks evaluate wavelength, resolution, absorption and Rayleigh per slit. Only the first
 * block derives new ozone and SO2 weightings.
 */
#include "report/umkehr_constants.h"

#include <numbers>

#include "absorption/weights.h"
#include "fit/slit_polynomials.h"
#include "shell/format.h"

namespace gc {

UmkehrPositions ComputeUmkehrPositions(const Model& m, const SaveSettings& settings) {
  const SlitPolynomials& p = m.polynomials;
  // For example, ZERO 2000, CalStep 500.4 and a correction of 3 give trunc(2503.4) = 2503.
  const int ozoneStep = TruncateToStep(settings.zero + settings.calStep + settings.stepCorrection);
  // The reference is the wavelength slit 5 sees at the ozone step. Slit 2 is then located at that
  // same wavelength.
  const double reference = WavelengthAtStep(p, ozoneStep, 5, OperationalSet(p));
  UmkehrPositions u;
  u.umkOffset = TruncateToStep(StepAtWavelength(p.dispersion[2], reference, 2) - settings.zero);
  // The offset is negated, so the figure is minus the steps from ZERO + CalStep to slit 1 at 2876
  // A.
  u.no2Switch = -TruncateToStep(StepAtWavelength(p.dispersion[1], 2876.0, 1) - settings.zero -
                                settings.calStep);
  return u;
}

UmkehrFigures ComputeUmkehrBlock(const Model& m, const SaveSettings& settings, int d, bool first) {
  const SlitPolynomials& p = m.polynomials;
  const CoefficientSet operational = OperationalSet(p);
  UmkehrFigures f;
  f.blockStep = d;
  f.first = first;
  f.step = TruncateToStep(settings.zero + d);
  // Only the first block's wavelengths take the step correction. Resolution and Rayleigh stay at
  // the uncorrected step.
  const int e = first ? f.step + settings.stepCorrection : f.step;
  SlitValues a{};
  for (int i = 0; i < kSlitCount; ++i) {
    f.wavelength[i] = WavelengthAtStep(p, e, i, operational);
    f.resolution[i] = ResolutionAtStep(p, f.step, i);
    const double h = 0.5 * f.resolution[i];
    const double alpha = OzoneAbsorption(f.wavelength[i], h, settings.ozone);
    f.so2Absorption[i] = So2Absorption(f.wavelength[i], h);
    // The negated absorption feeds the decadic sums, while umkehrValues below carry the positive
    // absorption times ln 10.
    a[i] = -alpha;
    f.ozoneSum += a[i] * OzoneWeights[i];
    f.ozoneInSo2Sum += a[i] * So2Weights[i];
    f.umkehrValues[i] = alpha * std::numbers::ln10;
    f.rayleigh[i] = RayleighCoefficient(WavelengthAtStep(p, f.step, i, operational),
                                        kRayleighPressure, kRayleighTemperature);
  }
  if (first) {
    SlitValues b{};
    for (int i = 0; i < kSlitCount; ++i) b[i] = -f.so2Absorption[i];
    // The new weights are built from the block's wavelengths and the negated SO2 absorption.
    f.newWeights = NewWeights(f.wavelength, b);
    double ozone = 0, so2 = 0;
    for (int i = 0; i < kSlitCount; ++i) {
      ozone += a[i] * f.newWeights.ozone[i];
      so2 += a[i] * f.newWeights.so2[i];
    }
    // Only the ozone sum is scaled to natural logarithms; the SO2 sum is kept decadic.
    f.newOzoneSum = std::numbers::ln10 * ozone;
    f.newSo2Sum = so2;
  }
  return f;
}

UmkehrConstants ComputeUmkehrConstants(const Model& m, const SaveSettings& settings,
                                       const UmkehrPositions& positions) {
  UmkehrConstants u;
  u.positions = positions;
  // The first block sits at trunc(CalStep) and the second at umkOffset, both measured from ZERO.
  u.first = ComputeUmkehrBlock(m, settings, TruncateToStep(settings.calStep), true);
  u.second = ComputeUmkehrBlock(m, settings, positions.umkOffset, false);
  return u;
}

std::string FormatUmkehrBlock(const UmkehrFigures& f) {
  std::string row1 = Format("%4d Wavelength(A)", f.blockStep);
  std::string row2 = "     Resolution(A)";
  std::string row3 = "log(10)*O3abs     ";
  for (int i = 0; i < kSlitCount; ++i) {
    row1 += Format(" %7.2f", f.wavelength[i]);
    // Halving and doubling print the resolution itself.
    row2 += Format(" %7.2f", 2 * (0.5 * f.resolution[i]));
    row3 += Format(" %7.4f", f.umkehrValues[i]);
  }
  row1 += Format(" SO2: %6.4f\n", f.ozoneInSo2Sum);
  // The first block's sum is for natural logarithms like its values; the second's is left
  // decadic.
  row3 += Format("  O3: %6.4f\n", f.first ? f.ozoneSum * std::numbers::ln10 : f.ozoneSum);
  return "Umkher:\n" + row1 + row2 + "\n" + row3;
}

namespace {

std::string RayleighLine(const UmkehrFigures& f) {
  std::string out = " Rayleigh coeff.: ";
  for (double r : f.rayleigh) out += Format(" %7.0f", r);
  return out + "\n\n";
}

}  // namespace

std::string FormatUmkehrGroups(const UmkehrConstants& u) {
  std::string out = FormatUmkehrBlock(u.first);
  out += " Ozone weighting: ";
  for (double w : u.first.newWeights.ozone) out += Format(" %7.2f", w);
  out += Format("  O3: %6.4f\n", u.first.newOzoneSum);
  out += " SO2   weighting: ";
  for (double v : u.first.newWeights.so2) out += Format(" %7.2f", v);
  out += Format(" SO2: %6.4f\n", u.first.newSo2Sum);
  out += RayleighLine(u.first);
  out += FormatUmkehrBlock(u.second);
  out += RayleighLine(u.second);
  return out;
}

std::string FormatUmkehrSetup(const UmkehrConstants& u, const SaveSettings& settings) {
  std::string out =
      Format("Zero = %.0f   CalStep = %.0f   UmkOffset = %d  NO2 switch = %d\n\nFor umksetup:\n",
             settings.zero, settings.calStep, u.positions.umkOffset, u.positions.no2Switch);
  // These are slits 1 to 4 of the first block, then slits 2 to 5 of the second.
  for (int i = 1; i <= 4; ++i) out += Format("%7.4f  ", u.first.umkehrValues[i]);
  out += "\n";
  for (int i = 2; i <= 5; ++i) out += Format("%7.4f  ", u.second.umkehrValues[i]);
  out += "\n\n";
  return out;
}

std::string ClosingNote(const SaveSettings& settings) {
  // Bass & Paur is reported at a fixed -44.00C. The other table prints the chosen O3T temperature.
  if (settings.ozone.table == OzoneTable::BassPaur)
    return "O3 Calculations are done using Bass&Paur xsecs at -44.00C.\n\n";
  return Format("O3 Calculations are done using Serduchenko xsecs at %.2fC.",
                settings.ozone.temperature) +
         "\n\n";
}

}  // namespace gc
