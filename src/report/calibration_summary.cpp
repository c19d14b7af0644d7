/*
 * Builds the report's summary of one processing run from the model in a single pass.
 * SummariseCalibration reads the settings, then derives per-slit line tables, fit facts, unchecked
 * lines and residual charts. Only for a complete run does it add the new calibration, the
 * absorption table and the candidate cal steps. The line tables feed the fit facts, the unchecked
 * list and the comparison curves, and the scan charts are written into those same tables last,
 * from a copy of the model so the caller's model is not changed. The comparison is built only when
 * an old calibration is loaded and the uncertainty figures hold one.
 */
#include "report/calibration_summary.h"

#include "scan/stored_scans.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "absorption/absorption_summary.h"
#include "absorption/slit_function.h"
#include "dcf/dcf_file.h"
#include "fit/residual_charts.h"
#include "fit/slit_polynomials.h"
#include "platform/paths.h"
#include "report/run_record.h"
#include "report/save_settings.h"
#include "scan/scan_chart.h"
#include "scan/scan_day.h"
#include "shell/format.h"

namespace gc {

namespace {

// Walks slots 1 to kUsedSlots of each slit and keeps only slots whose scan is in use, so a slit's
// table is in slot order and may be empty. Residual and resolution stay unset for a slit the run
// did not fit; resolution also stays unset for unchecked lines.
std::array<std::vector<ReportLine>, kSlitCount> LineTables(const Model& m) {
  std::array<std::vector<ReportLine>, kSlitCount> tables;
  // Computed once: a line's centre plus this correction is the step at which the dispersion
  // polynomial is evaluated.
  const int correction = StepCorrection(m);
  for (int slit = 0; slit < kSlitCount; ++slit) {
    const bool fitted = SlitFitted(m, slit);
    for (int slot = 1; slot <= kUsedSlots; ++slot) {
      const LineScan& scan = m.scanTable.at(slit, slot);
      if (!scan.InUse()) continue;
      const CheckBox& box = m.controls.LineGrid[slit][slot];
      ReportLine line;
      line.slot = slot;
      line.file = m.fileNames[slit][slot];
      line.wavelength = scan.wavelength;
      line.centre = scan.centre;
      line.checked = box.checked;
      line.red = box.colour == BoxColour::Red;
      if (fitted) {
        // Example: a line at nominal 3000.0 Å whose shifted centre evaluates to 2999.8 Å gets a
        // residual of +0.2 Å.
        line.residual =
            scan.wavelength -
            DispersionAt(m.polynomials, static_cast<double>(scan.centre) + correction, slit);
        if (box.checked) line.resolution = scan.resolution;
      }
      tables[slit].push_back(std::move(line));
    }
  }
  return tables;
}

std::array<SlitFitFacts, kSlitCount> FitFacts(
    const std::array<std::vector<ReportLine>, kSlitCount>& lines, const std::vector<int>& skipped) {
  std::array<SlitFitFacts, kSlitCount> facts;
  for (int slit = 0; slit < kSlitCount; ++slit) {
    SlitFitFacts& f = facts[slit];
    double sum = 0;
    for (const ReportLine& line : lines[slit]) {
      // Every listed line counts as stored; only checked lines that have a residual count as used
      // and enter the sum of squares.
      ++f.stored;
      if (line.red) ++f.red;
      if (line.checked && line.residual) {
        ++f.used;
        sum += *line.residual * *line.residual;
      }
    }
    // The RMS stays unset when no line was used, so there is no division by zero; residuals 0.1
    // and -0.3 give sqrt((0.01 + 0.09) / 2) ≈ 0.224.
    if (f.used > 0) f.rms = std::sqrt(sum / f.used);
    // A slit is marked skipped only when it is in the list SummariseCalibration built; without a
    // processing run that list is empty.
    f.skipped = std::find(skipped.begin(), skipped.end(), slit) != skipped.end();
  }
  return facts;
}

// Collects lines in slit then slot order, including the unchecked lines of slits the run did not
// fit.
std::vector<UncheckedLine> Unchecked(const std::array<std::vector<ReportLine>, kSlitCount>& lines) {
  std::vector<UncheckedLine> unchecked;
  for (int slit = 0; slit < kSlitCount; ++slit)
    for (const ReportLine& line : lines[slit])
      if (!line.checked)
        unchecked.push_back({slit, line.slot, line.file, line.wavelength, line.red});
  return unchecked;
}

// Both coefficient sets of the save; the wavelengths at the step are the uncertainty figures'
// (the fit's) and, in the cubic mode, those plus the economised quadratic's offset from the cubic.
NewCalibration Calibration(const Model& m, const CalibrationUncertainty& u) {
  NewCalibration c;
  // The constants come from NewConstants, so a cubic run stores its derived quadratic here and the
  // cubic itself separately below.
  const DispersionConstants constants = NewConstants(m);
  c.constants = constants.c;
  for (int slit = 0; slit < kSlitCount; ++slit) {
    c.fitWavelength[slit] = u.slits[slit].wavelength;
    // Without an economised offset the constants file's wavelength equals the fit's.
    c.constantsWavelength[slit] =
        u.slits[slit].wavelength + (u.economisedOffset ? (*u.economisedOffset)[slit] : 0.0);
  }
  if (u.cubic) {
    c.cubic.emplace();
    for (int slit = 0; slit < kSlitCount; ++slit) (*c.cubic)[slit] = m.polynomials.dispersion[slit];
    // The offset corrections are copied only when the Fit memo holds exactly one line per slit;
    // otherwise the vector stays empty.
    if (m.controls.Fit.lines.size() == kSlitCount) c.offsetCorrections = m.controls.Fit.lines;
  }
  return c;
}

// The wavelengths and widths at the ozone step are those of the run's uncertainty figures.
AbsorptionTable Absorption(const Model& m, const CalibrationUncertainty& u) {
  AbsorptionTable t;
  // Takes the memo's last line; SummariseCalibration calls this only for a complete run, and the
  // memo must then hold at least one line.
  t.line = m.controls.Absorp.lines.back();
  const OzoneSettings ozone = ReadOzoneSettings(m);
  for (int i = 0; i < kSlitCount; ++i) {
    t.wavelength[i] = u.slits[i].wavelength;
    t.resolution[i] = u.slits[i].resolution;
    // Both absorption functions are given half of the slit's resolution.
    t.ozoneAbsorption[i] = OzoneAbsorption(t.wavelength[i], 0.5 * t.resolution[i], ozone);
    t.so2Absorption[i] = So2Absorption(t.wavelength[i], 0.5 * t.resolution[i]);
  }
  return t;
}

// The old side's wavelength of a slit at a step, in the representation the comparison took: the
// old test's fit, or the old file's cubic or quadratic.
double OldWavelength(const Model& m, int slit, int step) {
  // An old test takes precedence over an old constants file when both are present.
  if (m.oldTest)
    return WavelengthAtStep(m.oldTest->polynomials, step, slit, CoefficientSet::Dispersion);
  return ConstantsWavelength(m.oldDcf, slit, step);
}

// new - old in steps of the new dispersion at `step`: the new fit's change over one step there.
std::optional<double> DifferenceInSteps(const Model& m, int slit, int step, double difference) {
  // The width is the wavelength change from this step to the next: 3000.00 Å at step 500 and
  // 3000.07 Å at 501 turn a difference of 0.14 Å into 2 steps.
  const double width = WavelengthAtStep(m.polynomials, step + 1, slit, CoefficientSet::Dispersion) -
                       WavelengthAtStep(m.polynomials, step, slit, CoefficientSet::Dispersion);
  // A zero slope would divide by zero, so no value is returned; callers then use 0 or drop the
  // point.
  if (width == 0) return std::nullopt;
  return difference / width;
}

// The chart samples the step range at this many equal intervals, giving at most 41 steps before
// duplicates merge, plus the ozone step.
constexpr int kCurvePoints = 40;

// The table takes the differences the uncertainty figures judge; the chart draws the same two
// representations over the steps of the slit's lines, through the ozone step.
ComparisonSummary Compare(const Model& m, const CalibrationUncertainty& u,
                          const std::array<std::vector<ReportLine>, kSlitCount>& lines) {
  ComparisonSummary c;
  // Dereferenced without a check; SummariseCalibration calls Compare only when the comparison is
  // present.
  c.figures = *u.comparison;
  const OldConstantsComparison& old = c.figures;
  // Without a p-value no joint test is reported; a p below 0.001 is shown as a bound instead of a
  // rounded 0.000.
  c.chiSquare =
      old.pValue
          ? Format("chi-square %.1f with %d degrees of freedom, ", old.chi2, old.dof) +
                (*old.pValue < 0.001 ? std::string("p < 0.001") : Format("p = %.3f", *old.pValue))
          : std::string("no joint test: no slit has an uncertainty on both sides");
  const int correction = StepCorrection(m);
  for (int slit = 0; slit < kSlitCount; ++slit) {
    SlitComparison& r = c.slits[slit];
    r.newWavelength = u.slits[slit].wavelength;
    r.oldWavelength = old.oldWavelength[slit];
    r.difference = old.difference[slit];
    // A zero slope of the new dispersion at the ozone step shows as 0 steps in the table.
    r.differenceSteps = DifferenceInSteps(m, slit, u.step, r.difference).value_or(0.0);
    r.combinedU = old.combinedU[slit];
    r.z = old.z[slit];

    ComparisonCurve& curve = c.curves[slit];
    curve.stepWavelength = r.newWavelength;
    curve.stepDifference = r.differenceSteps;
    // The range starts at the ozone step itself and widens to cover every line's rounded,
    // corrected centre.
    int first = u.step, last = u.step;
    for (const ReportLine& line : lines[slit]) {
      const int step = static_cast<int>(std::lround(line.centre)) + correction;
      first = std::min(first, step);
      last = std::max(last, step);
    }
    // A set sorts the steps, drops duplicates and always holds the ozone step; first 100 and last
    // 120 give only the 21 steps 100 to 120.
    std::set<int> steps{u.step};
    for (int k = 0; k <= kCurvePoints; ++k)
      steps.insert(first + static_cast<int>(std::lround(double(last - first) * k / kCurvePoints)));
    for (int step : steps) {
      const double w = WavelengthAtStep(m.polynomials, step, slit, CoefficientSet::Dispersion);
      // Steps where the new slope is zero are left out of the curve.
      if (const auto d = DifferenceInSteps(m, slit, step, w - OldWavelength(m, slit, step)))
        curve.points.push_back({w, *d});
    }
  }
  return c;
}

Series PointSeries(std::string title, Rgb colour) {
  Series s;
  // Name and title start equal; ScanCharts later clears titles to hide a series from the legend.
  s.name = title;
  s.title = std::move(title);
  s.kind = SeriesKind::Point;
  s.colour = colour;
  return s;
}

// A residual chart as the window draws it, with titled axes for paper.
Chart ResidualChart(const Model& m, const Chart& design, ResidualAxis axis,
                    const char* bottomTitle) {
  // Starts from the window's own residual display for the given axis and changes only the titles
  // and the bottom axis.
  Chart chart = BuildResidualDisplay(m, design, axis).chart;
  // The window's design misspells its residual charts' titles.
  if (const auto at = chart.title.find("Fitiing"); at != std::string::npos)
    chart.title.replace(at, 7, "Fitting");
  chart.titleFontSize = 9;
  chart.bottom.title = bottomTitle;
  chart.left.title = "Residual (Å)";
  // The slit and line-slot axes are whole numbers, so the ticks fall on each integer.
  if (axis == ResidualAxis::Slit || axis == ResidualAxis::Line) {
    chart.bottom.format = "0";
    chart.bottom.increment = 1;
  }
  return chart;
}

// The comparison chart: per slit new - old in steps of the new dispersion against the new
// wavelength, over the steps of the slit's lines; the table's figure at the ozone step marked.
Chart ComparisonChart(const ComparisonSummary& c) {
  Chart chart;
  chart.title = "New − old in steps of the new dispersion";
  chart.titleFontSize = 9;
  chart.bottom.title = "Wavelength (Å)";
  chart.bottom.format = "0";
  chart.left.title = "New − old (steps)";
  chart.left.format = "0.00";
  chart.right.visible = false;
  // One point series carries every slit's ozone-step mark, each coloured like its slit's line, and
  // it is appended after all the lines.
  Series marks = PointSeries("At the ozone step", colours::kBlack);
  for (int slit = 0; slit < kSlitCount; ++slit) {
    Series line;
    line.name = line.title = "Slit " + std::to_string(slit);
    line.colour = SlitColour(slit);
    line.penWidth = 2;
    for (const auto& [w, d] : c.curves[slit].points) line.Add(w, d, line.colour);
    chart.series.push_back(std::move(line));
    marks.Add(c.curves[slit].stepWavelength, c.curves[slit].stepDifference, SlitColour(slit));
  }
  chart.series.push_back(std::move(marks));
  return chart;
}

// The ozone sum against the cal step: a line through the candidates, the present cal step red.
Chart CandidateChart(const std::vector<OperationalFigures>& candidates, int calStep) {
  Chart chart;
  chart.title = "Ozone sum against the cal step";
  chart.titleFontSize = 9;
  chart.bottom.title = "Cal step";
  chart.bottom.format = "0";
  chart.bottom.increment = 1;
  chart.left.title = "Ozone sum ((atm cm)⁻¹)";
  chart.left.format = "0.0000";
  chart.right.visible = false;
  // With no candidates the axes and titles remain but no series is added.
  if (candidates.empty()) return chart;
  Series line;
  line.name = "sum";
  line.colour = colours::kBlue;
  Series points = PointSeries("Candidate", colours::kBlue);
  Series current = PointSeries("CalStep", colours::kRed);
  for (const OperationalFigures& f : candidates) {
    // Each candidate goes into exactly one point series, the present cal step into the red one and
    // the rest into the blue one, while the line passes through all of them.
    line.Add(f.calStep, f.ozoneSum, colours::kBlue);
    (f.calStep == calStep ? current : points)
        .Add(f.calStep, f.ozoneSum, f.calStep == calStep ? colours::kRed : colours::kBlue);
  }
  chart.series = {line, points, current};
  return chart;
}

// Every stored scan drawn through the window's own scan chart, in a copy of the model, titled
// for a small chart on paper.
void ScanCharts(const Model& m, std::array<std::vector<ReportLine>, kSlitCount>& lines) {
  // ShowScan rewrites the copy's Graph, so the caller's model is untouched.
  auto copy = std::make_unique<Model>(m);
  Chart& graph = copy->controls.Graph;
  for (int slit = 0; slit < kSlitCount; ++slit) {
    for (ReportLine& line : lines[slit]) {
      ShowScan(*copy, copy->scanTable.at(slit, line.slot));
      graph.title =
          line.file + " · slit " + std::to_string(slit) + " · line " + std::to_string(line.slot);
      graph.titleFontSize = 8;
      // The colours say which row is which; a legend would crowd the small chart.
      for (Series& series : graph.series) series.title.clear();
      // The chart is copied into the line before the next scan overwrites the shared Graph.
      line.scan = graph;
    }
  }
}

// The uncertainty block's quality line.
std::string Quality(const CalibrationUncertainty& u) {
  // With no cautions the figures are called decisive; otherwise every caution is joined with
  // semicolons.
  if (u.cautions.empty()) return "Quality: the figures can carry a decision.";
  std::string reasons;
  for (const std::string& c : u.cautions) reasons += (reasons.empty() ? "" : "; ") + c;
  return "Quality: caution, the figures cannot carry a decision: " + reasons + ".";
}

}  // namespace

std::string ScanDays(const Model& m) {
  // Days are grouped by year in a map of sets, so years and days ascend and repeats appear once;
  // days 108 and 106 of 2019 and 3 of 2020 give "106, 108 of 2019; 003 of 2020".
  std::map<int, std::set<int>> daysByYear;
  for (int slit = 0; slit < kSlitCount; ++slit)
    for (int slot = 1; slot <= kUsedSlots; ++slot)
      if (m.scanTable.at(slit, slot).InUse())
        if (const auto day = ScanDayOfName(m.fileNames[slit][slot]))
          daysByYear[day->year].insert(day->dayOfYear);
  std::string text;
  for (const auto& [year, days] : daysByYear) {
    if (!text.empty()) text += "; ";
    std::string list;
    for (int d : days) list += (list.empty() ? "" : ", ") + Format("%03d", d);
    text += list + " of " + std::to_string(year);
  }
  return text;
}

// A processedCubic of 1 marks a cubic run; any other value copies the dispersion rows directly,
// and only the first three coefficients of each row are taken.
DispersionConstants NewConstants(const Model& m) {
  DispersionConstants d;
  const auto& rows =
      m.processedCubic == 1 ? m.polynomials.derivedQuadratic : m.polynomials.dispersion;
  for (int slit = 0; slit < kSlitCount; ++slit)
    for (int j = 0; j < 3; ++j) d.c[slit][j] = rows[slit][j];
  return d;
}

CalibrationSummary SummariseCalibration(const Model& m, const RunNotes* notes) {
  const Controls& c = m.controls;
  CalibrationSummary s;
  s.instrument = m.instrumentNumber;
  std::error_code ec;
  const auto directory = std::filesystem::weakly_canonical(platform::PathOf(TestDirectory(m)), ec);
  // If the directory cannot be made canonical, the test directory's own text is used instead.
  s.directory = ec ? TestDirectory(m) : directory.string();
  s.scanDays = ScanDays(m);
  if (const auto t = ScanTemperatures(m)) s.scanTemperatures = TemperatureText(*t);
  s.headerSource = m.headerSource == HeaderSource::HeaderFile ? "from the header file"
                   : m.headerSource == HeaderSource::ScanTrailers
                       ? "from the scans' trailers"
                       : "no header values: defaults or typed";
  s.zero = c.ZERO.text;
  s.calStep = c.CalStep.text;
  s.cubic = m.processedCubic == 1;
  const SaveSettings settings = ReadSaveSettings(m);
  // The Bass and Paur table is of one temperature; the O3 T field serves only Serdyuchenko's.
  s.crossSections = settings.ozone.table == OzoneTable::BassPaur
                        ? std::string("Bass and Paur, ozone at -44 C")
                        : "Serdyuchenko, ozone at " + c.O3T.text + " C";
  s.measurementStep = OzoneMeasurementStep(m);
  // CalStep is truncated to a whole step; the candidate chart marks the candidate with this value
  // in red.
  s.presentCalStep = TruncateToStep(settings.calStep);
  s.stepCorrection = StepCorrection(m);
  if (notes) {
    // A refused scan's warning is told with the scan; the rest stay in order.
    s.notes.emplace();
    s.notes->refusedScans = notes->refusedScans;
    // A warning is dropped when any refused scan has exactly that text as its reason; the rest
    // keep their order.
    for (const std::string& w : notes->warnings)
      if (std::none_of(notes->refusedScans.begin(), notes->refusedScans.end(),
                       [&](const RefusedScan& r) { return r.reason == w; }))
        s.notes->warnings.push_back(w);
  }

  // A negative processedCubic means no processing run has happened yet.
  const bool processed = m.processedCubic >= 0;
  if (processed) {
    s.uncertainty = ComputeCalibrationUncertainty(m);
    s.quality = Quality(*s.uncertainty);
    for (int slit = 0; slit < kSlitCount; ++slit)
      if (!SlitFitted(m, slit)) s.skippedSlits.push_back(slit);
  }
  // The line tables are built even without a run, so the report still lists the stored scans, then
  // without residuals.
  s.lines = LineTables(m);
  s.fit = FitFacts(s.lines, s.skippedSlits);
  s.uncheckedLines = Unchecked(s.lines);
  s.residualCharts = {ResidualChart(m, c.Chart1, ResidualAxis::Slit, "Slit"),
                      ResidualChart(m, c.Chart2, ResidualAxis::Line, "Line slot"),
                      ResidualChart(m, c.Chart3, ResidualAxis::Step, "Step"),
                      ResidualChart(m, c.Chart4, ResidualAxis::Wavelength, "Wavelength (Å)")};
  // A complete run needs processing, a finished fit and an absorption result; only then are the
  // calibration, absorption and candidates filled.
  const bool complete = processed && !m.fitIncomplete && m.absorption.has_value();
  if (complete) {
    s.calibration = Calibration(m, *s.uncertainty);
    s.absorption = Absorption(m, *s.uncertainty);
    for (int d : CandidateCalSteps(settings))
      s.candidates.push_back(ComputeOperationalBlock(m, settings, d));
  }
  // The candidate chart is always built; it has no series when there are no candidates.
  s.candidateChart = CandidateChart(s.candidates, s.presentCalStep);
  // An old test takes precedence over a loaded old constants file.
  if (m.oldTest) {
    s.oldKind = "Old test";
    s.oldSource = TestDirectory(*m.oldTest);
  } else if (m.oldDcfLoaded) {
    s.oldKind = "Old constants";
    s.oldSource = c.OldDCFname.text;
  }
  // Complete implies processed, so the uncertainty is set when it is dereferenced here.
  if (!s.oldKind.empty() && complete && s.uncertainty->comparison)
    s.comparison = Compare(m, *s.uncertainty, s.lines);
  if (s.comparison) s.comparison->chart = ComparisonChart(*s.comparison);
  // The scan charts are added last, into the line tables already used above.
  ScanCharts(m, s.lines);
  return s;
}

}  // namespace gc
