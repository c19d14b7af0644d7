#include "uncertainty/calibration_uncertainty.h"

#include <algorithm>
#include <cmath>

#include "absorption/absorption_summary.h"
#include "absorption/slit_function.h"
#include "absorption/weights.h"
#include "fit/slit_polynomials.h"
#include "shell/format.h"
#include "shell/text_convert.h"
#include "uncertainty/absorption_slopes.h"
#include "uncertainty/joint_covariance.h"
#include "uncertainty/polynomial_covariance.h"

namespace gc {

namespace {

// The selected cells of a slit as the slit fits read them: the scaled step u = 0.001 (centre +
// step correction) and the wavelength or the resolution.
struct SlitPoints {
  std::vector<double> u, wavelength, resolution;
};

SlitPoints SelectedPoints(const Model& m, int slit, int stepCorrection) {
  SlitPoints p;
  for (int slot = 1; slot <= kUsedSlots; ++slot) {
    const LineScan& scan = m.scanTable.at(slit, slot);
    if (!scan.InUse() || !m.controls.LineGrid[slit][slot].checked) continue;
    p.u.push_back(0.001 * (static_cast<double>(scan.centre) + stepCorrection));
    p.wavelength.push_back(scan.wavelength);
    p.resolution.push_back(scan.resolution);
  }
  return p;
}

// The same rows as the processing run's line list, without unchecking anything.
std::vector<LineRow> SelectedRows(const Model& m) {
  std::vector<LineRow> rows;
  for (int slit = 0; slit < kSlitCount; ++slit)
    for (int slot = 1; slot <= kUsedSlots; ++slot) {
      const LineScan& scan = m.scanTable.at(slit, slot);
      if (scan.InUse() && m.controls.LineGrid[slit][slot].checked)
        rows.push_back({slit, slot, scan.wavelength, scan.centre});
    }
  return rows;
}

std::optional<double> Root(double variance) {
  if (!(variance >= 0) || !std::isfinite(variance)) return std::nullopt;
  return std::sqrt(variance);
}

// The candidate cal steps of the report and the steps it evaluates them at.
std::vector<CandidateUncertainty> CandidateSteps(const Model& m, int stepCorrection) {
  std::vector<CandidateUncertainty> steps;
  const double zero = ToDecimal(m.controls.ZERO.text);
  const int calStep = static_cast<int>(std::trunc(ToDecimal(m.controls.CalStep.text)));
  const int range = ToInteger(m.controls.StepRange.text);
  for (int d = calStep - range; d <= calStep + range; ++d) {
    CandidateUncertainty c;
    c.calStep = d;
    c.step = static_cast<int>(std::trunc(zero + d)) + stepCorrection;
    steps.push_back(c);
  }
  return steps;
}

// The quadratic mode: every slit by itself. The lamp lines differ in strength, and so do their
// centres' noise; where a noisy line holds much leverage over the ozone step the pooled
// residual variance understates it, so the larger of the plain and the robust variance counts.
double SlitVariance(const PolynomialCovariance& c, double u) {
  return std::max(VarianceAt(c, u), RobustVarianceAt(c, u));
}

void QuadraticWavelengths(const Model& m, int stepCorrection, CalibrationUncertainty& r) {
  for (int slit = 0; slit < kSlitCount; ++slit) {
    const SlitPoints p = SelectedPoints(m, slit, stepCorrection);
    const PolynomialCovariance c = FitCovariance(p.u, p.wavelength, 3);
    SlitUncertainty& s = r.slits[slit];
    s.dof = c.dof;
    if (!c.available()) {
      s.why = c.unavailable;
      continue;
    }
    const double variance = SlitVariance(c, 0.001 * r.step);
    s.u = Root(variance);
    r.covariance[slit][slit] = variance;
    for (CandidateUncertainty& cand : r.candidates)
      cand.u[slit] = Root(SlitVariance(c, 0.001 * cand.step));
  }
  // Separate fits: the slits' wavelengths do not covary.
  for (int s = 0; s < kSlitCount; ++s)
    for (int t = 0; t < kSlitCount; ++t)
      if (s != t && r.slits[s].u && r.slits[t].u) r.covariance[s][t] = 0.0;
}

// The cubic mode: the joint fit's covariance, the six wavelengths correlated.
void JointWavelengths(const Model& m, CalibrationUncertainty& r) {
  std::array<std::array<double, 4>, kSlitCount> cubics{};
  for (int s = 0; s < kSlitCount; ++s) cubics[s] = m.polynomials.dispersion[s];
  std::vector<double> steps{static_cast<double>(r.step)};
  for (const CandidateUncertainty& c : r.candidates) steps.push_back(c.step);
  const JointCovariance j =
      JointWavelengthCovariance(SelectedRows(m), cubics, m.offsetCorrections, steps);
  r.jointDof = j.dof;
  r.jointWhy = j.unavailable;
  for (int s = 0; s < kSlitCount; ++s) {
    r.slits[s].dof = j.dof;
    if (!j.available())
      r.slits[s].why = j.unavailable;
    else if (!j.determined[s])
      r.slits[s].why = "n/a: no lines of its own in the joint fit";
  }
  if (!j.available()) return;
  for (int s = 0; s < kSlitCount; ++s) {
    if (!j.determined[s]) continue;
    r.slits[s].u = Root(j.covariance[0][s][s]);
    for (int t = 0; t < kSlitCount; ++t)
      if (j.determined[t]) r.covariance[s][t] = j.covariance[0][s][t];
    for (std::size_t k = 0; k < r.candidates.size(); ++k)
      r.candidates[k].u[s] = Root(j.covariance[k + 1][s][s]);
  }
}

void Resolutions(const Model& m, int stepCorrection, CalibrationUncertainty& r) {
  for (int slit = 0; slit < kSlitCount; ++slit) {
    const SlitPoints p = SelectedPoints(m, slit, stepCorrection);
    const PolynomialCovariance c = FitCovariance(p.u, p.resolution, 2);
    SlitUncertainty& s = r.slits[slit];
    s.resolutionDof = c.dof;
    if (c.available())
      s.uResolution = Root(VarianceAt(c, 0.001 * r.step));
    else
      s.resolutionWhy = c.unavailable;
  }
}

// A weighted sum of the slits' coefficients and its uncertainty from the wavelengths'
// covariance and the resolutions' variances.
SumUncertainty WeightedSum(const CalibrationUncertainty& r,
                           const std::array<AbsorptionSlopes, kSlitCount>& slopes,
                           const std::array<double, kSlitCount>& weights) {
  SumUncertainty sum;
  for (int i = 0; i < kSlitCount; ++i) sum.value += weights[i] * slopes[i].value;
  double variance = 0;
  for (int i = 0; i < kSlitCount; ++i) {
    if (weights[i] == 0) continue;
    const SlitUncertainty& s = r.slits[i];
    if (!s.u) {
      sum.why = Format("n/a: slit %d has no wavelength uncertainty", i);
      return sum;
    }
    if (!s.uResolution) {
      sum.why = Format("n/a: slit %d has no resolution uncertainty", i);
      return sum;
    }
    const double gw = weights[i] * slopes[i].perResolution;
    variance += gw * gw * *s.uResolution * *s.uResolution;
    for (int j = 0; j < kSlitCount; ++j) {
      if (weights[j] == 0 || !r.covariance[i][j]) continue;
      variance += weights[i] * slopes[i].perWavelength * *r.covariance[i][j] * weights[j] *
                  slopes[j].perWavelength;
    }
  }
  sum.u = Root(variance);
  if (!sum.u) sum.why = "n/a: the propagated variance is not finite";
  return sum;
}

std::optional<double> Ratio(double difference, const std::optional<double>& u) {
  if (!u || !(*u > 0)) return std::nullopt;
  return difference / *u;
}

OldConstantsComparison CompareWithOld(const Model& m, const CalibrationUncertainty& r,
                                      const OzoneSettings& ozone) {
  OldConstantsComparison c;
  const double p = r.step;
  for (int s = 0; s < kSlitCount; ++s) {
    const auto& old = m.oldDcf.c[s];
    c.oldWavelength[s] = old[0] + old[1] * p + old[2] * p * p;
    c.difference[s] = r.slits[s].wavelength - c.oldWavelength[s];
    c.z[s] = Ratio(c.difference[s], r.slits[s].u);
    c.oldOzone +=
        OzoneWeights[s] * -OzoneAbsorption(c.oldWavelength[s], 0.5 * r.slits[s].resolution, ozone);
  }
  c.ozoneDifference = r.ozone.value - c.oldOzone;
  c.ozoneZ = Ratio(c.ozoneDifference, r.ozone.u);

  double largest = -1;
  std::string where;
  for (int s = 0; s < kSlitCount; ++s)
    if (c.z[s] && std::fabs(*c.z[s]) > largest) {
      largest = std::fabs(*c.z[s]);
      where = Format("slit %d", s);
    }
  if (c.ozoneZ && std::fabs(*c.ozoneZ) > largest) {
    largest = std::fabs(*c.ozoneZ);
    where = "ozone sum";
  }
  if (largest < 0) {
    c.verdict =
        "Whether the new constants differ from the old ones cannot be told: no figure has an "
        "uncertainty.";
    return c;
  }
  c.significant = largest >= kSignificantZ;
  c.verdict = c.significant
                  ? Format(
                        "The new constants differ significantly from the old ones (largest "
                        "|z| = %.1f, %s).",
                        largest, where.c_str())
                  : Format(
                        "The new constants do not differ significantly from the old ones "
                        "(largest |z| = %.1f).",
                        largest);
  return c;
}

}  // namespace

CalibrationUncertainty ComputeCalibrationUncertainty(const Model& m) {
  CalibrationUncertainty r;
  r.cubic = m.processedCubic == 1;
  r.step = OzoneMeasurementStep(m);
  const int stepCorrection = StepCorrection(m);
  const OzoneSettings ozone = ReadOzoneSettings(m);
  r.candidates = CandidateSteps(m, stepCorrection);

  for (int s = 0; s < kSlitCount; ++s) {
    r.slits[s].wavelength = WavelengthAtStep(m.polynomials, r.step, s, CoefficientSet::Dispersion);
    r.slits[s].resolution = ResolutionAtStep(m.polynomials, r.step, s);
  }
  if (r.cubic)
    JointWavelengths(m, r);
  else
    QuadraticWavelengths(m, stepCorrection, r);
  Resolutions(m, stepCorrection, r);

  std::array<AbsorptionSlopes, kSlitCount> ozoneSlopes, so2Slopes;
  for (int s = 0; s < kSlitCount; ++s) {
    ozoneSlopes[s] = OzoneSlopes(r.slits[s].wavelength, r.slits[s].resolution, ozone);
    so2Slopes[s] = So2Slopes(r.slits[s].wavelength, r.slits[s].resolution);
  }
  std::array<double, kSlitCount> ozoneWeights, so2Weights;
  std::copy(OzoneWeights.begin(), OzoneWeights.end(), ozoneWeights.begin());
  std::copy(So2Weights.begin(), So2Weights.end(), so2Weights.begin());
  r.ozone = WeightedSum(r, ozoneSlopes, ozoneWeights);
  r.so2 = WeightedSum(r, so2Slopes, so2Weights);
  r.ozoneInSo2 = WeightedSum(r, ozoneSlopes, so2Weights);
  if (m.fitIncomplete)
    for (SumUncertainty* sum : {&r.ozone, &r.so2, &r.ozoneInSo2}) {
      sum->u.reset();
      sum->why = "n/a: a slit was skipped, the run has no absorption summary";
    }

  if (m.oldDcfLoaded) r.comparison = CompareWithOld(m, r, ozone);
  return r;
}

}  // namespace gc
