#include "uncertainty/calibration_comparison.h"

#include <cmath>
#include <limits>
#include <vector>

#include "absorption/weights.h"
#include "shell/format.h"
#include "uncertainty/chi_square.h"

namespace gc {

namespace {

// The covariance of the differences new - old: both sides' covariances and the old file's
// rounding; empty where either side has no figure.
SlitCovariance CombinedCovariance(const CalibrationSide& fresh, const CalibrationSide& old) {
  SlitCovariance s;
  for (int i = 0; i < kSlitCount; ++i)
    for (int j = 0; j < kSlitCount; ++j) {
      if (!fresh.covariance[i][j] || !old.covariance[i][j]) continue;
      double v = *fresh.covariance[i][j] + *old.covariance[i][j];
      if (i == j) v += fresh.rounding[i] + old.rounding[i];
      s[i][j] = v;
    }
  return s;
}

std::string PText(double p) {
  return p < 0.001 ? std::string("p < 0.001") : Format("p = %.3f", p);
}

std::string Verdict(const OldConstantsComparison& c) {
  if (c.dof == 0 || !c.pValue)
    return "Whether the new calibration differs from the old one cannot be told: no slit has an "
           "uncertainty on both sides.";
  const std::string assumption =
      c.oldUncertaintyKnown
          ? "both tests' uncertainties known"
          : "the old calibration's uncertainty assumed equal to the new one's plus the file's "
            "rounding";
  const std::string leftOut = c.slitsLeftOut.empty() ? "" : ", " + c.slitsLeftOut + " left out";
  return Format(
      "The new calibration %s from the old one (chi-square %.1f with %d degrees of "
      "freedom, %s%s; %s).",
      c.significant ? "differs significantly" : "does not differ significantly", c.chi2, c.dof,
      PText(*c.pValue).c_str(), leftOut.c_str(), assumption.c_str());
}

}  // namespace

double RoundingVariance(const DispersionConstants& d, int slit, double step) {
  const int terms = d.cubic ? 4 : 3;
  double variance = 0, power = 1;
  for (int j = 0; j < terms; ++j, power *= step) {
    const double u = d.unit[slit][j] * power;
    variance += u * u / 12.0;
  }
  return variance;
}

OldConstantsComparison CompareCalibrations(const CalibrationSide& fresh, const CalibrationSide& old,
                                           const OzoneSumModel& ozone) {
  OldConstantsComparison c;
  c.newRepresentation = fresh.representation;
  c.oldRepresentation = old.representation;
  c.oldSource = old.source;
  c.oldUncertaintyKnown = old.uncertaintyKnown;
  const SlitCovariance s = CombinedCovariance(fresh, old);

  std::vector<int> tested;
  for (int i = 0; i < kSlitCount; ++i) {
    c.oldWavelength[i] = old.wavelength[i];
    c.difference[i] = fresh.wavelength[i] - old.wavelength[i];
    if (old.rounding[i] > 0) c.roundingU[i] = std::sqrt(old.rounding[i]);
    if (s[i][i]) c.combinedU[i] = Root(*s[i][i]);
    if (c.combinedU[i] && *c.combinedU[i] > 0) {
      c.z[i] = c.difference[i] / *c.combinedU[i];
      tested.push_back(i);
    } else {
      c.slitsLeftOut += (c.slitsLeftOut.empty() ? "" : ", ") + Format("slit %d", i);
    }
  }

  // One joint test of the slits with figures on both sides: chi-square = d^T S^-1 d with the
  // correlations between the slits, as many degrees of freedom as independent differences.
  std::vector<double> d, matrix;
  for (int i : tested) {
    d.push_back(c.difference[i]);
    for (int j : tested) matrix.push_back(s[i][j].value_or(0.0));
  }
  const ChiSquare test = ChiSquareOf(d, matrix);
  c.chi2 = test.value;
  c.dof = test.dof;
  if (test.dof > 0) {
    c.pValue = ChiSquareSurvival(test.value, test.dof);
    c.significant = *c.pValue < kSignificanceLevel;
  }

  // The ozone sum from the old wavelengths with the new resolutions: the widths are the same on
  // both sides, so the difference and its uncertainty come from the wavelengths alone.
  if (!ozone.available) {
    c.oldOzone = c.ozoneDifference = std::numeric_limits<double>::quiet_NaN();
    c.verdict = Verdict(c);
    return c;
  }
  for (int i = 0; i < kSlitCount; ++i)
    c.oldOzone += OzoneWeights[i] *
                  -OzoneAbsorption(c.oldWavelength[i], 0.5 * ozone.resolution[i], ozone.ozone);
  c.ozoneDifference = ozone.value - c.oldOzone;
  double variance = 0;
  bool complete = true;
  for (int i = 0; i < kSlitCount; ++i)
    for (int j = 0; j < kSlitCount; ++j) {
      if (ozone.perWavelength[i] == 0 || ozone.perWavelength[j] == 0) continue;
      if (!s[i][j]) {
        complete = false;
        continue;
      }
      variance += ozone.perWavelength[i] * *s[i][j] * ozone.perWavelength[j];
    }
  if (complete) c.ozoneU = Root(variance);
  if (c.ozoneU && *c.ozoneU > 0) c.ozoneZ = c.ozoneDifference / *c.ozoneU;
  if (ozone.value != 0 && std::isfinite(c.oldOzone))
    c.totalOzoneChangePercent = (c.oldOzone / ozone.value - 1.0) * 100.0;

  c.verdict = Verdict(c);
  return c;
}

}  // namespace gc
