/*
 * Turns the figures of a calibration uncertainty into display lines. The lines are a header naming
 * the step and fit, a line per slit, a line of the three sums, and the candidate cal steps, merged
 * into one line when all print alike. Notes on lamp-line errors, the economised offset, scan
 * temperatures and quality follow. With an old constants file, the comparison block and its
 * verdict close the list. ShowUncertainty computes the figures from the model and replaces the
 * uncertainty memo's lines with these.
 */
#include "uncertainty/uncertainty_lines.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "scan/stored_scans.h"
#include "shell/format.h"
#include "uncertainty/chi_square.h"

namespace gc {

namespace {

// Prints the value followed by " +- u" in the same format, or by the reason `why` when u is
// absent. For example, 3063.012 with u 0.004 and "%.3f" gives "3063.012 +- 0.004".
std::string ValueWithU(double value, const std::optional<double>& u, const std::string& why,
                       const char* format) {
  std::string text = Format(format, value);
  return u ? text + " +- " + Format(format, *u) : text + " " + why;
}

// "Ozone 0.3413, width-corrected 0.3420 +- 0.0015": u belongs to the corrected sum.
std::string SumText(const char* name, const SumUncertainty& s) {
  // There are three shapes: not computed, a plain value with its u, or the raw value followed by
  // the width-corrected value that u belongs to.
  if (!s.computed) return std::string(name) + " n/a " + s.why;
  if (!s.corrected) return std::string(name) + " " + ValueWithU(s.value, s.u, s.why, "%.4f");
  return std::string(name) + Format(" %.4f, width-corrected ", s.value) +
         ValueWithU(*s.corrected, s.u, s.why, "%.4f");
}

// An absent value prints as "n/a" in place of a number.
std::string OptionalText(const std::optional<double>& v, const char* format) {
  return v ? Format(format, *v) : std::string("n/a");
}

}  // namespace

std::vector<std::string> UncertaintyLines(const CalibrationUncertainty& u) {
  std::vector<std::string> lines;
  lines.push_back(Format("At step %d (ZERO + CalStep), %s:", u.step,
                         u.cubic ? "joint cubic fit" : "quadratic fit per slit"));
  for (int s = 0; s < kSlitCount; ++s) {
    const SlitUncertainty& slit = u.slits[s];
    if (!slit.fitted) {
      lines.push_back(Format("Slit %d  n/a: not fitted by this run", s));
      continue;
    }
    // In the cubic mode the degrees of freedom belong to the joint fit over all slits, so the
    // label says "joint".
    const std::string dof =
        u.cubic ? Format(" (joint dof %d)", slit.dof) : Format(" (dof %d)", slit.dof);
    lines.push_back(Format("Slit %d  ", s) + ValueWithU(slit.wavelength, slit.u, slit.why, "%.3f") +
                    dof + "  resolution " +
                    ValueWithU(slit.resolution, slit.uResolution, slit.resolutionWhy, "%.3f") +
                    Format(" (dof %d)", slit.resolutionDof));
  }
  lines.push_back(SumText("Ozone", u.ozone) + "  " + SumText("SO2", u.so2) + "  " +
                  SumText("Ozone in SO2", u.ozoneInSo2));
  // The candidate cal steps of the report: one line when their figures print alike.
  std::vector<std::string> figures;
  // Each candidate's text is its list of per-slit u values, with absent ones shown as "n/a".
  for (const CandidateUncertainty& c : u.candidates) {
    std::string text;
    for (const auto& v : c.u) text += " " + OptionalText(v, "%.3f");
    figures.push_back(text);
  }
  // The candidates merge only when every text equals the first one. The range is taken from the
  // first and last candidates in list order. An empty candidate list adds no line at all.
  if (!figures.empty() &&
      std::all_of(figures.begin(), figures.end(), [&](const auto& f) { return f == figures[0]; })) {
    lines.push_back(
        Format("u at cal steps %d to %d (steps %d to %d):", u.candidates.front().calStep,
               u.candidates.back().calStep, u.candidates.front().step, u.candidates.back().step) +
        figures[0]);
  } else {
    for (std::size_t k = 0; k < figures.size(); ++k)
      lines.push_back(
          Format("u at cal step %d (step %d):", u.candidates[k].calStep, u.candidates[k].step) +
          figures[k]);
  }
  // The split of lamp-line errors is shown only in the cubic mode, and only when the joint fit
  // gave no reason of its own (jointWhy is empty).
  if (u.cubic && u.jointWhy.empty())
    lines.push_back(Format(
        "Lamp-line errors: shared by a line's scans on all slits sd %.3f, of each scan sd %.3f",
        u.betweenLineSd, u.withinLineSd));
  if (u.economisedOffset) {
    std::string offsets;
    // "%+.3f" keeps the sign on positive offsets as well as negative ones.
    for (double d : *u.economisedOffset) offsets += Format(" %+.3f", d);
    lines.push_back("Economised quadratic of the constants file - cubic at this step:" + offsets);
  }
  lines.push_back(
      u.cubic ? "u: standard uncertainty (68 %) from the joint fit's residuals; it covers the "
                "noise of the line centres and errors that a lamp line's scans share."
              : "u: standard uncertainty (68 %) from each slit's residuals; it covers the noise of "
                "the line centres, not the quadratic's misfit to the grating.");
  if (u.scanTemperatures)
    lines.push_back("Scan temperatures: " + TemperatureText(*u.scanTemperatures));
  if (u.cautions.empty()) {
    lines.push_back("Quality: the figures can carry a decision.");
  } else {
    std::string reasons;
    // Cautions are joined by "; ", with no separator before the first.
    for (const std::string& c : u.cautions) reasons += (reasons.empty() ? "" : "; ") + c;
    lines.push_back("Quality: caution, the figures cannot carry a decision: " + reasons + ".");
  }
  if (u.comparison) {
    const OldConstantsComparison& c = *u.comparison;
    lines.push_back("Compared: new " + c.newRepresentation + ", old " + c.oldRepresentation + " " +
                    c.oldSource);
    // This line appears only when the old file has a date or a ZERO. CalStep is appended only
    // then, so a CalStep on its own prints nothing.
    if (!c.oldDate.empty() || c.oldZero)
      lines.push_back("Old file: " + (c.oldDate.empty() ? std::string("no date") : c.oldDate) +
                      (c.oldZero ? Format(", ZERO %g", *c.oldZero) : std::string()) +
                      (c.oldCalStep ? Format(", CalStep %g", *c.oldCalStep) : std::string()));
    // The source of a known old u is read from the old representation's text: if it contains "old
    // test", the old test's own fit is named. The p-values for the new u and for twice the old u
    // are appended only when both exist.
    lines.push_back(
        c.oldUncertaintyKnown
            ? "Old uncertainty: known (" +
                  std::string(c.oldRepresentation.find("old test") != std::string::npos
                                  ? "the old test's own fit"
                                  : "the covariance saved with the constants") +
                  ")"
            : "Old uncertainty: unknown, taken as the new one's and as twice that, plus the "
              "file's rounding" +
                  (c.twiceOld && c.twiceOld->pValue && c.pValue
                       ? " (" + PValueText(*c.pValue) + " and " + PValueText(*c.twiceOld->pValue) +
                             ")"
                       : std::string()));
    for (int s = 0; s < kSlitCount; ++s)
      lines.push_back(Format("Slit %d  old ", s) + OptionalText(c.oldWavelength[s], "%.3f") +
                      "  new - old " + OptionalText(c.difference[s], "%+.3f") + "  u " +
                      OptionalText(c.combinedU[s], "%.3f") + "  z " +
                      OptionalText(c.z[s], "%+.1f"));
    // A non-finite old ozone figure stands for a new ozone sum that could not be computed.
    if (std::isfinite(c.oldOzone))
      lines.push_back(
          Format("Ozone  old %.4f  new - old %+.4f  u ", c.oldOzone, c.ozoneDifference) +
          OptionalText(c.ozoneU, "%.4f") + "  z " + OptionalText(c.ozoneZ, "%+.1f") +
          "  total ozone " + OptionalText(c.totalOzoneChangePercent, "%+.2f") + " %");
    else
      lines.push_back("Ozone  n/a (the new ozone sum could not be computed)");
    if (c.newTemperatures || c.oldTemperatures)
      lines.push_back("Scan temperatures: new " + TemperatureText(c.newTemperatures) + ", old " +
                      TemperatureText(c.oldTemperatures));
    if (!c.temperatureWarning.empty()) lines.push_back(c.temperatureWarning);
    lines.push_back(std::string("Verdict: ") + VerdictName(c.kind));
    lines.push_back(c.verdict);
  }
  return lines;
}

void ShowUncertainty(Model& m) {
  Memo& memo = m.controls.Uncertainty;
  memo.lines.clear();
  // Clearing first and catching any std::exception means a failed computation leaves a single
  // "n/a: " line, never the lines of an earlier run.
  try {
    memo.lines = UncertaintyLines(ComputeCalibrationUncertainty(m));
  } catch (const std::exception& e) {
    memo.lines.push_back(std::string("n/a: ") + e.what());
  }
}

}  // namespace gc
