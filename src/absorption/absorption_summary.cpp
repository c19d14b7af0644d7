#include "absorption/absorption_summary.h"

#include <cmath>
#include <limits>
#include <optional>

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
    throw Error(ErrorKind::Conversion, "'" + text + "' is not a valid integer value");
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

namespace {

constexpr double kNotComputed = std::numeric_limits<double>::quiet_NaN();

// Why a slit's coefficient cannot come from the table, naming the sums that needed it.
std::string TableGap(int slit, double wavelength, double halfWidth, const TableExtent& table,
                     const std::string& sums) {
  // The wavelength as the Abs. line shows it.
  const std::string where = Format("Slit %d at ", slit) + FlooredField(wavelength, 2) + " A";
  const std::string what =
      wavelength >= table.first && wavelength <= table.last
          ? Format(" with a resolution of %.2f A takes no row of the %s cross-section table",
                   2 * halfWidth, table.name)
          : Format(" lies beyond the %s cross-section table (%.2f to %.2f A)", table.name,
                   table.first, table.last);
  return where + what + ": " + sums + " n/a.";
}

}  // namespace

AbsorptionFigures ComputeAbsorptionFigures(const Model& m) {
  const int p = OzoneMeasurementStep(m);
  const OzoneSettings ozone = ReadOzoneSettings(m);

  AbsorptionFigures f;
  for (int i = 0; i < kSlitCount; ++i) {
    // A slit that the run did not fit has no wavelength (it weighs nothing in the sums, or the
    // run makes no summary).
    if (!m.fittedSlits[i]) {
      f.wavelengths[i] = kNotComputed;
      continue;
    }
    const double wavelength = WavelengthAtStep(m.polynomials, p, i, CoefficientSet::Dispersion);
    f.wavelengths[i] = wavelength;
    const double halfWidth = 0.5 * ResolutionAtStep(m.polynomials, p, i);
    // Slit 0 weighs nothing in either sum: its coefficients are not needed.
    const bool inOzone = OzoneWeights[i] != 0, inSo2 = So2Weights[i] != 0;
    if (!inOzone && !inSo2) continue;
    const std::optional<double> ozoneCoefficient =
        OzoneAbsorptionWithinTable(wavelength, halfWidth, ozone);
    const std::optional<double> so2Coefficient =
        inSo2 ? So2AbsorptionWithinTable(wavelength, halfWidth) : std::nullopt;
    // The coefficients enter the sums negated.
    const auto add = [&f](int sum, const std::optional<double>& coefficient, double weight) {
      double& value = sum == 0 ? f.ozone : sum == 1 ? f.so2 : f.ozoneInSo2;
      if (weight == 0) return;
      if (coefficient)
        value += -*coefficient * weight;
      else
        f.notComputed[sum] = true;
    };
    add(0, ozoneCoefficient, OzoneWeights[i]);
    add(1, so2Coefficient, So2Weights[i]);
    add(2, ozoneCoefficient, So2Weights[i]);
    // A wavelength that is not a number stops the run with its own error.
    if (!std::isfinite(wavelength)) continue;
    if (!ozoneCoefficient) {
      const std::string sums = inOzone && inSo2 ? "the ozone and ozone-in-SO2 sums are"
                               : inOzone        ? "the ozone sum is"
                                                : "the ozone-in-SO2 sum is";
      f.gaps.push_back(TableGap(i, wavelength, halfWidth, OzoneTableExtent(ozone), sums));
    }
    if (inSo2 && !so2Coefficient)
      f.gaps.push_back(TableGap(i, wavelength, halfWidth, So2TableExtent(), "the SO2 sum is"));
  }
  if (f.notComputed[0]) f.ozone = kNotComputed;
  if (f.notComputed[1]) f.so2 = kNotComputed;
  if (f.notComputed[2]) f.ozoneInSo2 = kNotComputed;
  return f;
}

void AbsorptionSummary(Model& m, Operator& op) {
  const AbsorptionFigures f = ComputeAbsorptionFigures(m);
  // A figure that is not a finite number for another reason is shown as it is, and the run
  // refuses it.
  const auto sum = [&f](int k, double value) {
    return f.notComputed[k] ? std::string("n/a") : FlooredField(value, 4);
  };
  std::string line;
  for (int i = 0; i < kSlitCount; ++i)
    line += (m.fittedSlits[i] ? FlooredField(f.wavelengths[i], 2) : std::string("n/a")) + "  ";
  line += sum(0, f.ozone) + "  " + sum(1, f.so2) + "  " + sum(2, f.ozoneInSo2);
  m.controls.Absorp.lines.push_back(std::move(line));
  m.absorption = f;
  for (const std::string& gap : f.gaps) op.Warning(gap);
}

}  // namespace gc
