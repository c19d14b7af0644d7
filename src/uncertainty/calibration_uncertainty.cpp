#include "uncertainty/calibration_uncertainty.h"

#include "scan/stored_scans.h"

#include <algorithm>
#include <cmath>

#include "absorption/absorption_summary.h"
#include "absorption/slit_function.h"
#include "absorption/weights.h"
#include "dcf/dcf_file.h"
#include "fit/slit_polynomials.h"
#include "scan/scan_reader.h"
#include "shell/format.h"
#include "shell/text_convert.h"
#include "uncertainty/absorption_slopes.h"
#include "uncertainty/joint_covariance.h"
#include "uncertainty/polynomial_covariance.h"
#include "uncertainty/width_bias.h"

namespace gc {

namespace {

// The selected cells of a slit as the slit fits read them: the scaled step u = 0.001 (centre +
// step correction) and the wavelength or the resolution.
struct SlitPoints {
  std::vector<double> u, wavelength, resolution;
  std::vector<const LineScan*> scans;
};

SlitPoints SelectedPoints(const Model& m, int slit, int stepCorrection) {
  SlitPoints p;
  for (int slot = 1; slot <= kUsedSlots; ++slot) {
    const LineScan& scan = m.scanTable.at(slit, slot);
    if (!scan.InUse() || !m.controls.LineGrid[slit][slot].checked) continue;
    p.u.push_back(0.001 * (static_cast<double>(scan.centre) + stepCorrection));
    p.wavelength.push_back(scan.wavelength);
    p.resolution.push_back(scan.resolution);
    p.scans.push_back(&scan);
  }
  return p;
}

// The same rows as the processing run's line list (centres on the present step scale), without
// unchecking anything.
std::vector<LineRow> SelectedRows(const Model& m) {
  std::vector<LineRow> rows;
  const int stepCorrection = StepCorrection(m);
  for (int slit = 0; slit < kSlitCount; ++slit)
    for (int slot = 1; slot <= kUsedSlots; ++slot) {
      const LineScan& scan = m.scanTable.at(slit, slot);
      if (scan.InUse() && m.controls.LineGrid[slit][slot].checked)
        rows.push_back(
            {slit, slot, scan.wavelength, static_cast<double>(scan.centre) + stepCorrection});
    }
  return JointFitRows(rows);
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

// The wavelengths' covariances at the requested steps and what the slits' fits allow.
struct WavelengthCovariances {
  std::vector<SlitCovariance> atStep;  // one per requested step
  std::array<std::string, kSlitCount> why;
  std::array<int, kSlitCount> dof{};
  // The effective degrees of freedom of each slit's variance, and whether the slit was fitted.
  std::array<double, kSlitCount> effectiveDof{};
  std::array<bool, kSlitCount> fitted{};
  int jointDof = 0;
  std::string jointWhy;
  double betweenLineSd = 0, withinLineSd = 0;
};

WavelengthCovariances QuadraticCovariances(const Model& m, const std::vector<int>& steps) {
  WavelengthCovariances w;
  w.atStep.resize(steps.size());
  const int stepCorrection = StepCorrection(m);
  for (int slit = 0; slit < kSlitCount; ++slit) {
    const SlitPoints p = SelectedPoints(m, slit, stepCorrection);
    const PolynomialCovariance c = FitCovariance(p.u, p.wavelength, 3);
    w.dof[slit] = c.dof;
    w.effectiveDof[slit] = c.dof;
    w.fitted[slit] = p.u.size() >= 3;
    if (!c.available()) {
      w.why[slit] = c.unavailable;
      continue;
    }
    for (std::size_t k = 0; k < steps.size(); ++k)
      w.atStep[k][slit][slit] = SlitVariance(c, 0.001 * steps[k]);
  }
  // Separate fits: the slits' wavelengths do not covary.
  for (SlitCovariance& c : w.atStep)
    for (int s = 0; s < kSlitCount; ++s)
      for (int t = 0; t < kSlitCount; ++t)
        if (s != t && c[s][s] && c[t][t]) c[s][t] = 0.0;
  return w;
}

// The cubic mode: the joint fit's covariance, the six wavelengths correlated.
WavelengthCovariances JointCovariances(const Model& m, const std::vector<int>& steps) {
  WavelengthCovariances w;
  w.atStep.resize(steps.size());
  std::array<std::array<double, 4>, kSlitCount> cubics{};
  for (int s = 0; s < kSlitCount; ++s) cubics[s] = m.polynomials.dispersion[s];
  const std::vector<double> at(steps.begin(), steps.end());
  const JointCovariance j =
      JointWavelengthCovariance(SelectedRows(m), cubics, m.offsetCorrections, at);
  w.jointDof = j.dof;
  w.jointWhy = j.unavailable;
  w.betweenLineSd = std::sqrt(std::max(0.0, j.betweenLineVariance));
  w.withinLineSd = std::sqrt(std::max(0.0, j.residualVariance));
  for (int s = 0; s < kSlitCount; ++s) {
    w.dof[s] = j.dof;
    w.effectiveDof[s] = j.effectiveDof;
    w.fitted[s] = j.determined[s];
    if (!j.available())
      w.why[s] = j.unavailable;
    else if (!j.determined[s])
      w.why[s] = "n/a: no lines of its own in the joint fit";
  }
  if (!j.available()) return w;
  for (std::size_t k = 0; k < steps.size(); ++k)
    for (int s = 0; s < kSlitCount; ++s)
      for (int t = 0; t < kSlitCount; ++t)
        if (j.determined[s] && j.determined[t]) w.atStep[k][s][t] = j.covariance[k][s][t];
  return w;
}

WavelengthCovariances Covariances(const Model& m, const std::vector<int>& steps) {
  return m.processedCubic == 1 ? JointCovariances(m, steps) : QuadraticCovariances(m, steps);
}

// Each selected scan's expected widening by its noise, in Angstrom of its resolution, carried
// to the step by the straight line the width fit draws: the value at u0 of a line through
// (u_k, y_k) is sum a_k y_k with a_k = 1 / n + (u0 - mean u)(u_k - mean u) / Suu.
void WidthBiases(const Model& m, const SlitPoints& p, double u0, SlitUncertainty& s) {
  const std::size_t n = p.u.size();
  if (n < 2) return;
  double mean = 0;
  for (double u : p.u) mean += u / n;
  double suu = 0;
  for (double u : p.u) suu += (u - mean) * (u - mean);
  double bias = 0, random = 0;
  const int rows = ScanRowCount(m);
  for (std::size_t k = 0; k < n; ++k) {
    const LineScan& scan = *p.scans[k];
    const WidthBias b = ScanWidthBias(scan, rows);
    if (!b.available || !(scan.width > 0)) return;
    const double perStep = p.resolution[k] / scan.width;  // Angstrom per step of this scan
    const double a = 1.0 / n + (suu > 0 ? (u0 - mean) * (p.u[k] - mean) / suu : 0.0);
    bias += a * b.steps * perStep;
    random += a * a * b.random * perStep * b.random * perStep;
  }
  s.widthBias = bias;
  s.widthBiasRandom = std::sqrt(random);
  s.widthBiasModel = kWidthModelShare * std::fabs(bias);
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
    WidthBiases(m, p, 0.001 * r.step, s);
  }
}

// A weighted sum of the slits' coefficients and its uncertainty from the wavelengths'
// covariance and the resolutions' variances. Counting noise widens the fitted line width, a
// one-sided error no residual shows: the sum is corrected for each slit's expected widening
// (from its scans' own counts and noise), and its u carries the widening's uncertainty, the
// noise model's part alike on every slit.
SumUncertainty WeightedSum(const CalibrationUncertainty& r,
                           const std::array<AbsorptionSlopes, kSlitCount>& slopes,
                           const std::array<double, kSlitCount>& weights) {
  SumUncertainty sum;
  for (int i = 0; i < kSlitCount; ++i) sum.value += weights[i] * slopes[i].value;
  double variance = 0, widthShift = 0, correction = 0;
  bool correctable = true;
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
    if (s.widthBias) {
      correction += gw * *s.widthBias;
      widthShift += gw * s.widthBiasModel;
      variance += gw * gw * s.widthBiasRandom * s.widthBiasRandom;
    } else {
      correctable = false;
    }
    for (int j = 0; j < kSlitCount; ++j) {
      if (weights[j] == 0 || !r.covariance[i][j]) continue;
      variance += weights[i] * slopes[i].perWavelength * *r.covariance[i][j] * weights[j] *
                  slopes[j].perWavelength;
    }
  }
  if (!correctable) {
    sum.why = "n/a: a scan's widening by noise could not be estimated";
    return sum;
  }
  sum.corrected = sum.value - correction;
  sum.u = Root(variance + widthShift * widthShift);
  if (!sum.u) sum.why = "n/a: the propagated variance is not finite";
  return sum;
}

}  // namespace

namespace {

// Why the figures cannot carry a decision: a sum whose u exceeds 1 % of it, a slit with two
// degrees of freedom or fewer (its u rests on too few residuals), a slit most of whose lines
// lie outside the band of good residuals.
std::vector<std::string> Cautions(const Model& m, const CalibrationUncertainty& r) {
  std::vector<std::string> cautions;
  // What the archive of a test may lack or hold twice.
  if (m.headerSource == HeaderSource::None)
    cautions.push_back("the test has no header values (ZERO and CalStep are defaults or typed)");
  if (!m.replacedScans.empty())
    cautions.push_back(Format("%zu scan%s replaced by a repeat scan", m.replacedScans.size(),
                              m.replacedScans.size() == 1 ? " was" : "s were"));
  if (r.scanTemperatures &&
      r.scanTemperatures->highest - r.scanTemperatures->lowest > kTemperatureSpreadLimit)
    cautions.push_back("the scan temperatures span " + TemperatureText(*r.scanTemperatures));
  for (int slit = 0; slit < kSlitCount; ++slit) {
    int checked = 0;
    for (int slot = 1; slot <= kUsedSlots; ++slot)
      if (m.scanTable.at(slit, slot).InUse() && m.controls.LineGrid[slit][slot].checked) ++checked;
    if (checked < 3 && r.slits[slit].fitted)
      cautions.push_back(
          Format("slit %d has %d checked line%s", slit, checked, checked == 1 ? "" : "s"));
  }
  if (r.ozone.computed && !r.ozone.u) cautions.push_back("the ozone sum's u is n/a");
  if (r.ozone.u && r.ozone.value != 0 && *r.ozone.u > 0.01 * std::fabs(r.ozone.value))
    cautions.push_back(Format("the ozone sum's u is %.1f %% of the sum",
                              100.0 * *r.ozone.u / std::fabs(r.ozone.value)));
  if (r.cubic) {
    if (r.jointWhy.empty() && r.jointDof <= 2)
      cautions.push_back(Format("the joint fit has %d degrees of freedom", r.jointDof));
  }
  for (int slit = 0; slit < kSlitCount; ++slit) {
    const SlitUncertainty& u = r.slits[slit];
    if (!u.fitted)
      cautions.push_back(Format("slit %d was not fitted", slit));
    else if (!u.u)
      cautions.push_back(Format("slit %d has no uncertainty", slit));
    else if (!r.cubic && u.dof <= 2)
      cautions.push_back(Format("slit %d has %d degrees of freedom", slit, u.dof));
    int stored = 0, red = 0;
    for (int slot = 1; slot <= kUsedSlots; ++slot) {
      if (!m.scanTable.at(slit, slot).InUse()) continue;
      ++stored;
      if (m.controls.LineGrid[slit][slot].colour == BoxColour::Red) ++red;
    }
    if (stored > 0 && 2 * red > stored)
      cautions.push_back(Format("%d of the %d lines of slit %d are red", red, stored, slit));
  }
  return cautions;
}

// The old side of the comparison: an old test processed with the same settings, whose own
// covariance is known, or an old constants or cubic file, whose calibration's uncertainty is
// unknown and taken as the new one's (the same instrument, the same procedure) plus the file's
// rounding.
CalibrationSide OldSide(const Model& m, const CalibrationSide& fresh, int step) {
  if (m.oldTest) {
    CalibrationSide old = CalibrationAtStep(*m.oldTest, step);
    old.source = TestDirectory(*m.oldTest);
    old.representation += " of the old test";
    if (m.oldTest->processedCubic == 0)
      old.quadraticCaution = !ComputeCalibrationUncertainty(*m.oldTest).cautions.empty();
    return old;
  }
  CalibrationSide old;
  old.representation = m.oldDcf.cubic ? "cubic file" : "constants file";
  old.source = m.oldDcf.cubic && !m.oldDcf.cubicFile.empty() ? m.oldDcf.cubicFile
                                                             : m.controls.OldDCFname.text;
  old.covariance = fresh.covariance;
  old.dof = fresh.dof;
  old.independentSlits = fresh.independentSlits;
  // The covariance the save wrote beside the constants, when it belongs to the representation
  // compared (the cubic file's cubic, or a quadratic run's constants) and reaches this step.
  if (const auto saved = ParseCovarianceFile(m.oldDcf.covarianceText);
      saved && saved->cubic == m.oldDcf.cubic.has_value()) {
    if (const auto near = CovarianceNear(*saved, step, kCovarianceReach)) {
      old.covariance = *near;
      old.uncertaintyKnown = true;
      old.dof = saved->dof;
      old.independentSlits = saved->independent;
    }
  }
  for (int s = 0; s < kSlitCount; ++s) {
    old.wavelength[s] = ConstantsWavelength(m.oldDcf, s, step);
    old.rounding[s] = RoundingVariance(m.oldDcf, s, step);
  }
  return old;
}

}  // namespace

namespace {

CalibrationSide SideOf(const Model& m, const WavelengthCovariances& w, std::size_t k, int step) {
  CalibrationSide side;
  side.representation = m.processedCubic == 1 ? "cubic fit" : "quadratic fit";
  side.uncertaintyKnown = true;
  side.independentSlits = m.processedCubic != 1;
  side.covariance = w.atStep[k];
  side.dof = w.effectiveDof;
  side.fitted = w.fitted;
  for (int s = 0; s < kSlitCount; ++s) {
    side.wavelength[s] = WavelengthAtStep(m.polynomials, step, s, CoefficientSet::Dispersion);
    side.stepWidth[s] =
        std::fabs(WavelengthAtStep(m.polynomials, step + 1, s, CoefficientSet::Dispersion) -
                  side.wavelength[s]);
  }
  return side;
}

}  // namespace

void AddScanTemperatures(const Model& m, OldConstantsComparison& c) {
  c.newTemperatures = ScanTemperatures(m);
  if (m.oldTest) c.oldTemperatures = ScanTemperatures(*m.oldTest);
  if (!c.newTemperatures || !c.oldTemperatures) return;
  const double apart = std::fabs(Middle(*c.newTemperatures) - Middle(*c.oldTemperatures));
  if (apart <= kComparisonTemperatureLimit) return;
  c.temperatureWarning = Format(
      "Warning: the two tests' scans were taken some %.0f C apart; the line centres move some "
      "0.008 A per C (about %.2f A here), which the verdict does not allow for.",
      apart, 0.008 * apart);
}

CalibrationSide CalibrationAtStep(const Model& m, int step) {
  return SideOf(m, Covariances(m, {step}), 0, step);
}

SavedCovariance SavedCovarianceOf(const Model& m) {
  SavedCovariance saved;
  saved.cubic = m.processedCubic == 1;
  saved.independent = !saved.cubic;
  std::vector<int> steps;
  for (const CandidateUncertainty& c : CandidateSteps(m, StepCorrection(m)))
    steps.push_back(c.step);
  const WavelengthCovariances w = Covariances(m, steps);
  saved.dof = w.effectiveDof;
  for (std::size_t k = 0; k < steps.size(); ++k) saved.steps.emplace_back(steps[k], w.atStep[k]);
  return saved;
}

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
  std::vector<int> steps{r.step};
  for (const CandidateUncertainty& c : r.candidates) steps.push_back(c.step);
  const WavelengthCovariances w = Covariances(m, steps);
  CalibrationSide fresh = SideOf(m, w, 0, r.step);
  r.covariance = w.atStep[0];
  r.jointDof = w.jointDof;
  r.jointWhy = w.jointWhy;
  r.betweenLineSd = w.betweenLineSd;
  r.withinLineSd = w.withinLineSd;
  for (int s = 0; s < kSlitCount; ++s) {
    r.slits[s].dof = w.dof[s];
    r.slits[s].why = w.why[s];
    if (r.covariance[s][s]) r.slits[s].u = Root(*r.covariance[s][s]);
    for (std::size_t k = 0; k < r.candidates.size(); ++k)
      if (w.atStep[k + 1][s][s]) r.candidates[k].u[s] = Root(*w.atStep[k + 1][s][s]);
  }
  Resolutions(m, stepCorrection, r);
  // A slit the run did not fit has no figures: nothing of it enters a sum or a comparison.
  for (int s = 0; s < kSlitCount; ++s) {
    if (m.fittedSlits[s]) continue;
    SlitUncertainty& slit = r.slits[s];
    slit.fitted = false;
    slit.u.reset();
    slit.uResolution.reset();
    slit.why = slit.resolutionWhy = "n/a: not fitted by this run";
    for (int t = 0; t < kSlitCount; ++t) {
      r.covariance[s][t].reset();
      r.covariance[t][s].reset();
    }
    for (CandidateUncertainty& c : r.candidates) c.u[s].reset();
  }
  r.scanTemperatures = ScanTemperatures(m);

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
      sum->corrected.reset();
      sum->why = "n/a: a slit was skipped, the run has no absorption summary";
    }
  if (m.absorption) {
    SumUncertainty* sums[3] = {&r.ozone, &r.so2, &r.ozoneInSo2};
    for (int k = 0; k < 3; ++k)
      if (m.absorption->notComputed[k]) {
        sums[k]->computed = false;
        sums[k]->u.reset();
        sums[k]->corrected.reset();
        sums[k]->why = "(a slit lies beyond the cross-section table)";
      }
  }

  if (r.cubic) {
    std::array<double, kSlitCount> offset{};
    for (int s = 0; s < kSlitCount; ++s) {
      const auto& q = m.polynomials.derivedQuadratic[s];
      const double p = r.step;
      offset[s] = q[0] + q[1] * p + q[2] * p * p - r.slits[s].wavelength;
    }
    r.economisedOffset = offset;
  }
  r.cautions = Cautions(m, r);

  if (m.oldTest || m.oldDcfLoaded) {
    fresh.quadraticCaution = !r.cubic && !r.cautions.empty();
    OzoneSumModel sum;
    sum.available = r.ozone.computed && !m.fitIncomplete;
    sum.value = r.ozone.value;
    sum.ozone = ozone;
    for (int s = 0; s < kSlitCount; ++s) {
      sum.perWavelength[s] = OzoneWeights[s] * ozoneSlopes[s].perWavelength;
      sum.resolution[s] = r.slits[s].resolution;
    }
    r.comparison = CompareCalibrations(fresh, OldSide(m, fresh, r.step), sum);
    if (!m.oldTest) {
      r.comparison->oldDate = m.oldDcf.date;
      r.comparison->oldZero = m.oldDcf.zero;
      r.comparison->oldCalStep = m.oldDcf.calStep;
    }
    AddScanTemperatures(m, *r.comparison);
  }
  return r;
}

}  // namespace gc
