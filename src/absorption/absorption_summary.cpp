#include "absorption/absorption_summary.h"

#include <cmath>
#include <limits>

#include "absorption/slit_function.h"
#include "absorption/weights.h"
#include "fit/slit_polynomials.h"
#include "shell/format.h"
#include "shell/text_convert.h"

namespace gc {

namespace {

// The edit's text as a decimal number, its fraction dropped toward zero.
int TruncatedDecimal(const std::string& text) {
  const double value = std::trunc(ToDecimal(text));
  if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
    throw ConversionError("'" + text + "' is not a valid integer value");
  return static_cast<int>(value);
}

}  // namespace

int OzoneMeasurementStep(const Model& m) {
  const int zero = TruncatedDecimal(m.controls.ZERO.text);
  const int calStep = TruncatedDecimal(m.controls.CalStep.text);
  return zero + calStep + StepCorrection(m);
}

std::string FlooredField(double value, int decimals) {
  // floor(value * 100) * 0.01 for two decimals: the multiplier and the unit as written there.
  const double scale = decimals == 2 ? 100.0 : 10000.0;
  const double unit = decimals == 2 ? 0.01 : 0.0001;
  return FormatGeneral(std::floor(value * scale) * unit);
}

double FlooredFigure(double value, int decimals) {
  // A whole number of units divided by the scale: the double nearest to the decimal the field
  // shows (multiplying by the unit may land one bit beside it). Adding 0 turns -0 into 0.
  const double scale = decimals == 2 ? 100.0 : 10000.0;
  return std::floor(value * scale) / scale + 0.0;
}

AbsorptionFigures ComputeAbsorptionFigures(const Model& m) {
  const int p = OzoneMeasurementStep(m);
  const OzoneSettings ozone = ReadOzoneSettings(m);

  AbsorptionFigures f;
  for (int i = 0; i < kSlitCount; ++i) {
    const double wavelength = WavelengthAtStep(m.polynomials, p, i, CoefficientSet::Dispersion);
    f.wavelengths[i] = wavelength;
    const double halfWidth = 0.5 * ResolutionAtStep(m.polynomials, p, i);
    const double ozoneCoefficient = -OzoneAbsorption(wavelength, halfWidth, ozone);
    const double so2Coefficient = -So2Absorption(wavelength, halfWidth);
    f.ozone += ozoneCoefficient * OzoneWeights[i];
    f.so2 += so2Coefficient * So2Weights[i];
    f.ozoneInSo2 += ozoneCoefficient * So2Weights[i];
  }
  return f;
}

void AbsorptionSummary(Model& m) {
  const AbsorptionFigures f = ComputeAbsorptionFigures(m);
  std::string line;
  for (double wavelength : f.wavelengths) line += FlooredField(wavelength, 2) + "  ";
  line += FlooredField(f.ozone, 4) + "  " + FlooredField(f.so2, 4) + "  " +
          FlooredField(f.ozoneInSo2, 4);
  m.controls.Absorp.lines.push_back(std::move(line));
  m.absorption = f;
}

}  // namespace gc
