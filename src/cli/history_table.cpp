/*
 * Renders one instrument's history as plain text: a heading with the test count, a block per test,
 * a block per compared pair, then the drift of each slit and its verdict. Tests and pairs refer to
 * tests by index into the shared vector, so HistoryTable needs the same vector the history was
 * built from. Names and messages from files or runs pass through LineText to stay on their line,
 * and absent figures print as n/a.
 */
#include "cli/history_table.h"

#include <cmath>

#include "cli/line_text.h"
#include "scan/stored_scans.h"
#include "shell/format.h"
#include "uncertainty/chi_square.h"

namespace gc {

namespace {

// A test whose first scan day is unknown shows "no date" in the date column.
std::string Date(const std::optional<ScanDay>& day) {
  return day ? IsoDate(*day) : std::string("no date");
}

// "3032.123(4)": a figure with its u in units of the last digit shown, or "n/a".
std::string WithU(double value, const std::optional<double>& u, int decimals) {
  // Callers pass NaN for a slit or sum that was not fitted or computed, so it prints n/a without
  // any u.
  if (!std::isfinite(value)) return "n/a";
  std::string text = Format("%.*f", decimals, value);
  if (!u) return text + "(n/a)";
  // Example: value 3032.1234, u 0.0123, decimals 3: text 3032.123, units 12.3, printed as
  // 3032.123(12); u 0.0004 gives units 0.4, printed (0).
  const double units = *u * std::pow(10.0, decimals);
  // When u in last-digit units would round to 10000 or more it is printed in full instead: u 12.5
  // at 3 decimals gives units 12500 and prints (12.500).
  return text + (units < 9999.5 ? Format("(%.0f)", units) : Format("(%.*f)", decimals, *u));
}

std::string Signed(const std::optional<double>& v, const char* format) {
  // An absent value and a non-finite one both print n/a.
  return v && std::isfinite(*v) ? Format(format, *v) : std::string("n/a");
}

void TestLines(std::string& out, const HistoryTest& t) {
  // The widths only pad: a folder name longer than 20 characters pushes the rest of the line to
  // the right.
  out += Format("  %-10s  %-20s  %-8s", Date(t.firstDay).c_str(), LineText(t.folder).c_str(),
                HistoryStatusName(t.status));
  // A test without figures shows just its reason after the status.
  if (!t.figures) {
    out += "  " + LineText(t.why) + "\n";
    return;
  }
  const CalibrationUncertainty& f = *t.figures;
  out += Format("  %-9s  ZERO %s  CalStep %s  step %d  quality %s", t.mode.c_str(),
                LineText(t.zero).c_str(), LineText(t.calStep).c_str(), f.step,
                f.cautions.empty() ? "ok" : "caution");
  if (f.scanTemperatures) out += "  scans at " + TemperatureText(*f.scanTemperatures);
  out += "\n      wavelengths";
  for (const SlitUncertainty& s : f.slits)
    out += "  " + WithU(s.fitted ? s.wavelength : NAN, s.u, 3);
  out += "\n      resolutions";
  for (const SlitUncertainty& s : f.slits)
    out += "  " + WithU(s.fitted ? s.resolution : NAN, s.uResolution, 3);
  out += "\n      sums        ozone " +
         WithU(f.ozone.computed ? f.ozone.value : NAN, f.ozone.u, 4) + "  SO2 " +
         WithU(f.so2.computed ? f.so2.value : NAN, f.so2.u, 4) + "  ozone in SO2 " +
         WithU(f.ozoneInSo2.computed ? f.ozoneInSo2.value : NAN, f.ozoneInSo2.u, 4) + "\n";
  // For a partial test `why` holds the run's incomplete text, given its own line under the
  // figures.
  if (t.status == HistoryStatus::Partial) out += "      partial: " + LineText(t.why) + "\n";
}

void PairLines(std::string& out, const std::vector<HistoryTest>& tests, const HistoryPair& p) {
  // p.earlier and p.later index the whole tests vector, not h.tests.
  const HistoryTest& a = tests[p.earlier];
  const HistoryTest& b = tests[p.later];
  out += Format("  %s %s -> %s %s", Date(a.firstDay).c_str(), LineText(a.folder).c_str(),
                Date(b.firstDay).c_str(), LineText(b.folder).c_str());
  if (p.years) out += Format("  (%.2f years)", *p.years);
  out += "\n";
  if (!p.comparison) {
    out += "      not compared: " + LineText(p.why) + "\n";
  } else {
    const OldConstantsComparison& c = *p.comparison;
    out += "      differences";
    for (int s = 0; s < kSlitCount; ++s) {
      // Difference and z are each printed or replaced by n/a on their own, so every slit keeps its
      // two columns.
      out += c.difference[s] ? Format("  %+.3f", *c.difference[s]) : std::string("  n/a");
      out += c.z[s] ? Format(" (z %+.1f)", *c.z[s]) : std::string(" (z n/a)");
    }
    out += Format("\n      chi-square %.1f, %d degrees of freedom, ", c.chi2, c.dof);
    // The reference text is printed only when it is non-empty.
    if (!c.reference.empty()) out += c.reference + ", ";
    out += c.pValue ? PValueText(*c.pValue) : std::string("p n/a");
    out += std::string(": ") + VerdictName(c.kind);
    if (c.kind == VerdictKind::CannotBeTold) out += ": " + c.reason;
    // The detectable size is shown only with a no-difference verdict and only when it is known.
    if (c.kind == VerdictKind::NoSignificantDifference && c.detectable)
      out += Format(" (a change of %.3f A would have been seen)", *c.detectable);
    out += "\n";
    out += "      ozone sum " + Signed(c.ozoneDifference, "%+.4f") + " (z " +
           Signed(c.ozoneZ, "%+.1f") + "), total ozone " +
           Signed(c.totalOzoneChangePercent, "%+.2f") + " %\n";
  }
  out += "      constants in force: ";
  // The optional bool has three cases: empty prints unknown, otherwise changed or unchanged.
  out += !p.constantsChanged   ? "unknown (no readable constants file in both folders)\n"
         : *p.constantsChanged ? "changed\n"
                               : "unchanged\n";
}

}  // namespace

std::string HistoryTable(const std::vector<HistoryTest>& tests, const InstrumentHistory& h) {
  // An empty instrument prints as unknown; a count of exactly 1 takes the singular "test".
  std::string out = "== Instrument " +
                    (h.instrument.empty() ? std::string("unknown") : LineText(h.instrument)) +
                    Format(": %zu test%s ==\n", h.tests.size(), h.tests.size() == 1 ? "" : "s");
  out +=
      "Tests (wavelengths and resolutions in Angstrom at each test's ZERO + CalStep, u in "
      "brackets in units of the last digit; slits 0 to 5)\n";
  // h.tests holds indices into tests, and the tests print in its order.
  for (std::size_t i : h.tests) TestLines(out, tests[i]);
  out += "Pairs (later - earlier, both at the later test's ZERO + CalStep, Angstrom)\n";
  // Without pairs the section heading still prints, followed by this line.
  if (h.pairs.empty()) out += "  none: fewer than two evaluated tests\n";
  for (const HistoryPair& p : h.pairs) PairLines(out, tests, p);
  // Without a drift the reason in noDrift ends the table.
  if (!h.drift) {
    out += "Drift: none, " + LineText(h.noDrift) + "\n";
    return out;
  }
  const Drift& d = *h.drift;
  out += Format("Drift (Angstrom per year at step %d, weighted least squares)\n", d.step);
  for (int s = 0; s < kSlitCount; ++s) {
    const SlitDrift& sd = d.slits[s];
    out += Format("  slit %d", s);
    // A slit without a rate shows only its count of tests with an uncertainty; with a rate, u, z
    // and fitChi2 are dereferenced as well.
    if (!sd.rate) {
      out += Format("  n/a (%d tests with an uncertainty)\n", sd.tests);
      continue;
    }
    out += Format(
        "  %+.4f +- %.4f  (z %+.1f, line fit chi-square %.1f with %d degrees of "
        "freedom%s)\n",
        *sd.rate, *sd.u, *sd.z, *sd.fitChi2, sd.fitDof,
        sd.widened ? ", u widened: the line does not fit" : "");
  }
  out += std::string("  Result: ") + DriftKindName(d.kind) + "\n";
  out += "  " + LineText(d.verdict) + "\n";
  return out;
}

}  // namespace gc
