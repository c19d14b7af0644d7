/*
 * Turns a processed model into the calibration report as PDF bytes. RenderCalibrationReport
 * refuses a model with no completed Process run and condenses it with SummariseCalibration. It
 * then drives ReportPages over a QPdfWriter that writes into an in-memory buffer. WritePages lays
 * out the first page, then the comparison page when an old calibration was named, the residual
 * charts with the line tables and run notes, the candidate cal steps and the grid of scans. Each
 * chart is drawn through a SceneView laid out at a canvas size in proportion to its target area.
 * An exception while summarising or drawing becomes a Failure that carries its message.
 */
#include "render/calibration_report.h"

#include "scan/stored_scans.h"

#include <QBuffer>
#include <QDate>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>
#include <exception>
#include <iostream>

#include "render/chart_export.h"
#include "render/report_pages.h"
#include "render/scene_view.h"
#include "report/calibration_summary.h"
#include "shell/text_file.h"
#include "shell/version.h"

namespace gc {

namespace {

// Chart views are laid out at this many pixels per millimetre of the page: their fonts then come
// out on paper a little below the size they have on screen.
constexpr double kCanvasPerMm = 4.2;
// The scan grid holds twelve cells to a page, three across and four down; ScanPages starts a new
// page whenever its running index reaches a multiple of 12.
constexpr int kScanColumns = 3;
constexpr int kScanRows = 4;

QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

QString Fixed(double v, int decimals) {
  return QString::number(v, 'f', decimals);
}

QString SlitName(int slit) {
  return QStringLiteral("Slit %1").arg(slit);
}

// Draws chart data onto the page through a chart view laid out at a size in
// proportion to the target.
void DrawChartData(ReportPages& pages, SceneView& view, const Chart& chart, const QRectF& target) {
  // Units(1) is one millimetre in page units, so the canvas is the target's size in millimetres
  // times kCanvasPerMm; a target 100 mm wide gets a view 420 pixels wide.
  const QSize canvas(static_cast<int>(target.width() / pages.Units(1) * kCanvasPerMm),
                     static_cast<int>(target.height() / pages.Units(1) * kCanvasPerMm));
  // The view is laid out again for each chart and canvas before it is painted, which lets one view
  // serve many charts in turn.
  view.Show(chart, canvas);
  DrawChart(view, pages.painter(), target);
}

// A figure that is absent shows as a dash in place of a number.
QString OrDash(const std::optional<double>& v, int decimals) {
  return v ? Fixed(*v, decimals) : QStringLiteral("-");
}

const QColor kAlarm(180, 0, 0);
const QColor kGood(0, 110, 0);
const QColor kNote(60, 60, 60);
// The unit of an absorption coefficient: decadic, per atmosphere-centimetre.
const QString kPerAtmCm = QStringLiteral("(atm cm)⁻¹");

// %g keeps up to six significant digits and switches to exponent form for very small or very large
// values.
QString Coefficient(double c) {
  return QString::asprintf("%g", c);
}

// The new calibration: in the cubic mode the cubic fit, which every figure at the ozone step
// comes from, and the economised quadratic that the constants file holds, each with its own
// wavelength at the step; in the quadratic mode the one quadratic.
void CalibrationTables(ReportPages& pages, const CalibrationSummary& s) {
  const NewCalibration& c = *s.calibration;
  // The same heading text is shared by the cubic table and the constants table; the step is ZERO +
  // CalStep of the summary.
  const QString at = QStringLiteral("λ at step %1 (Å)").arg(s.measurementStep);
  if (c.cubic) {
    // The offset column is filled only when there is one offset text per slit; otherwise both its
    // heading and its cells stay empty.
    const bool offsets = c.offsetCorrections.size() == kSlitCount;
    std::vector<TableRow> rows;
    for (int slit = 0; slit < kSlitCount; ++slit) {
      TableRow row{{SlitName(slit)}};
      // One cell per cubic coefficient, c0 to c3, in the order the column headings list them.
      for (double k : (*c.cubic)[slit]) row.cells << Coefficient(k);
      row.cells << Fixed(c.fitWavelength[slit], 3)
                << (offsets ? Q(c.offsetCorrections[slit]) : QString());
      rows.push_back(std::move(row));
    }
    pages.Heading(QStringLiteral("New calibration: cubic fit (the cubic file)"));
    pages.Table({{"Slit", 0.8, Qt::AlignLeft},
                 {"c0 (Å)", 1.3},
                 {"c1 (Å/step)", 1.3},
                 {"c2 (Å/step²)", 1.3},
                 {"c3 (Å/step³)", 1.3},
                 {at, 1.8},
                 {offsets ? "Offset ×100" : "", 1.2}},
                rows);
  }
  // The constants table is always drawn: in the quadratic mode it is the only calibration table,
  // and in the cubic mode it follows the cubic one.
  std::vector<TableRow> rows;
  for (int slit = 0; slit < kSlitCount; ++slit) {
    TableRow row{{SlitName(slit)}};
    for (double k : c.constants[slit]) row.cells << Coefficient(k);
    row.cells << Fixed(c.constantsWavelength[slit], 3);
    if (c.cubic)
      row.cells << QString::asprintf("%+.3f", c.constantsWavelength[slit] - c.fitWavelength[slit]);
    rows.push_back(std::move(row));
  }
  pages.Heading(c.cubic ? QStringLiteral("New constants: economised quadratic (the constants file)")
                        : QStringLiteral("New constants: quadratic fit (the constants file)"));
  std::vector<TableColumn> columns = {{"Slit", 0.8, Qt::AlignLeft},
                                      {"c0 (Å)", 1.3},
                                      {"c1 (Å/step)", 1.3},
                                      {"c2 (Å/step²)", 1.3},
                                      {at, 1.5}};
  // This column matches the extra difference cell added to each row above; the headings and cells
  // must change together or the columns shift.
  if (c.cubic) columns.push_back({"− cubic (Å)", 1.2});
  pages.Table(columns, rows);
  if (c.cubic)
    pages.Paragraph(QStringLiteral("Every figure at the ozone step is the cubic fit's; the "
                                   "constants file holds its economised quadratic over steps 0 to "
                                   "10000."),
                    kNote, 8);
}

// Page 1: the test, its settings, the quality of its figures, the fit in brief, the new
// calibration and the absorption figures.
void FirstPage(ReportPages& pages, const CalibrationSummary& s, const ReportInfo& info) {
  // The cautions in it set the colour of the quality paragraph, and its per-slit and sum figures
  // feed the absorption tables.
  const CalibrationUncertainty& u = *s.uncertainty;
  pages.Title(QStringLiteral("Dispersion test: calibration report"));
  std::vector<std::pair<QString, QString>> facts = {
      {"Instrument", Q(s.instrument)},
      {"Test folder", Q(s.directory)},
      {"Scan days", s.scanDays.empty() ? QStringLiteral("-") : Q(s.scanDays)},
      {"Scan temperatures",
       s.scanTemperatures.empty() ? QStringLiteral("-") : Q(s.scanTemperatures)},
      {"ZERO, CalStep",
       QStringLiteral("%1, %2 (%3)").arg(Q(s.zero), Q(s.calStep), Q(s.headerSource))},
      {"Mode", s.cubic ? QStringLiteral("cubic: all slits through the grating model")
                       : QStringLiteral("quadratic per slit")},
      {"Cross-sections", Q(s.crossSections)},
  };
  // The old calibration's kind and source appear only when one was named; the same emptiness test
  // in WritePages decides whether the comparison page is written.
  if (!s.oldKind.empty()) facts.push_back({Q(s.oldKind), Q(s.oldSource)});
  facts.push_back(
      {"Program, date",
       QStringLiteral("gratingcal %1, report of %2").arg(Q(info.version), Q(info.date))});
  pages.Facts(facts);
  // The quality line is green when the uncertainty has no cautions and red otherwise.
  pages.Paragraph(Q(s.quality), u.cautions.empty() ? kGood : kAlarm);

  if (!s.skippedSlits.empty()) {
    QStringList slits;
    for (int slit : s.skippedSlits) slits << QString::number(slit);
    pages.Paragraph(QStringLiteral("Skipped: slit %1 had fewer than 3 checked lines and was not "
                                   "fitted in this run.")
                        .arg(slits.join(QStringLiteral(", "))),
                    kAlarm);
  }

  pages.Heading(QStringLiteral("Fit"));
  std::vector<TableRow> fitRows;
  for (int slit = 0; slit < kSlitCount; ++slit) {
    const SlitFitFacts& f = s.fit[slit];
    // A skipped slit is labelled as such and its row drawn in red; the other rows are black.
    fitRows.push_back(
        {{SlitName(slit), QString::number(f.stored), QString::number(f.used), OrDash(f.rms, 3),
          QString::number(f.red), f.skipped ? QStringLiteral("skipped") : QString()},
         f.skipped ? kAlarm : QColor(Qt::black)});
  }
  pages.Table({{"Slit", 1, Qt::AlignLeft},
               {"Lines stored", 1.2},
               {"Lines used", 1.2},
               {"RMS residual (Å)", 1.6},
               {"Red", 0.8},
               {"", 1.4, Qt::AlignLeft}},
              fitRows);

  // The calibration tables appear only when the summary holds a new calibration.
  if (s.calibration) CalibrationTables(pages, s);

  pages.Heading(QStringLiteral("Absorption at ZERO + CalStep (step %1), %2")
                    .arg(s.measurementStep)
                    .arg(s.cubic ? QStringLiteral("cubic fit") : QStringLiteral("quadratic fit")));
  // Without an absorption table the page ends here, so neither the per-slit absorption table nor
  // the sums are drawn.
  if (!s.absorption) {
    pages.Paragraph(QStringLiteral("No absorption summary: the last run did not fit every slit "
                                   "from 1 to 5."),
                    kAlarm);
    return;
  }
  const AbsorptionTable& a = *s.absorption;
  std::vector<TableRow> rows;
  for (int slit = 0; slit < kSlitCount; ++slit)
    rows.push_back({{SlitName(slit), Fixed(a.wavelength[slit], 3), OrDash(u.slits[slit].u, 3),
                     Fixed(a.resolution[slit], 3), Fixed(a.ozoneAbsorption[slit], 4),
                     Fixed(a.so2Absorption[slit], 4)}});
  pages.Table({{"Slit", 0.8, Qt::AlignLeft},
               {"Wavelength (Å)", 1.4},
               {"u (Å)", 0.8},
               {"Resolution (Å)", 1.4},
               {"Ozone abs. " + kPerAtmCm, 2.2},
               {"SO2 abs. " + kPerAtmCm, 2.2}},
              rows);
  // The sums with their standard uncertainties from the fits' covariance, rounded as the
  // uncertainty block rounds them; a sum without one says why.
  const auto sumRow = [](const char* name, const SumUncertainty& su) {
    // A sum with no uncertainty shows a dash, and its last cell gives the reason there is none.
    return TableRow{{name, Fixed(su.value, 4), su.u ? Fixed(*su.u, 4) : QStringLiteral("-"),
                     su.u ? QString() : Q(su.why)}};
  };
  pages.Table(
      {{"Sum", 2, Qt::AlignLeft}, {"Value", 1}, {"Uncertainty", 1.1}, {"", 2.6, Qt::AlignLeft}},
      {sumRow("Ozone (ozone weighting)", u.ozone), sumRow("SO2 (SO2 weighting)", u.so2),
       sumRow("Ozone in SO2 (SO2 weighting)", u.ozoneInSo2)});
  // The Abs. memo line is quoted as it stands, so the reader can set its truncated figures beside
  // the rounded ones above.
  pages.Paragraph(
      QStringLiteral("Figures above rounded; the Abs. line truncates them: %1").arg(Q(a.line)),
      kNote, 8);
}

// Page 2 with an old calibration: what was compared, per slit and for the ozone sum, the joint
// test and its verdict, and the chart of the same differences.
void ComparisonPages(ReportPages& pages, const CalibrationSummary& s) {
  pages.NewPage();
  pages.Heading(QStringLiteral("Comparison with the old calibration"));
  // With no comparison figures, only the old calibration's kind and source are named before the
  // page ends.
  if (!s.comparison) {
    pages.Facts({std::pair{Q(s.oldKind), Q(s.oldSource)}});
    pages.Paragraph(QStringLiteral("No comparison: the last run is not complete."), kAlarm);
    return;
  }
  const ComparisonSummary& cs = *s.comparison;
  const OldConstantsComparison& c = cs.figures;
  std::vector<std::pair<QString, QString>> facts = {
      {"Compared",
       QStringLiteral("new %1 against old %2").arg(Q(c.newRepresentation), Q(c.oldRepresentation))},
      {"Old source", Q(c.oldSource)}};
  // The old file's date, ZERO and CalStep are listed only when its uncertainty is unknown; any
  // missing value shows as a dash.
  if (!c.oldUncertaintyKnown)
    facts.push_back(
        {"Old file",
         QStringLiteral("date %1, ZERO %2, CalStep %3")
             .arg(c.oldDate.empty() ? QStringLiteral("-") : Q(c.oldDate),
                  c.oldZero ? QString::asprintf("%g", *c.oldZero) : QStringLiteral("-"),
                  c.oldCalStep ? QString::asprintf("%g", *c.oldCalStep) : QStringLiteral("-"))});
  facts.push_back(
      {"Old uncertainty",
       c.oldUncertaintyKnown
           ? QStringLiteral("known: the old test's own fit or the covariance saved with the "
                            "constants")
           : QStringLiteral("unknown: taken as the new one's and as twice that, plus the file's "
                            "rounding")});
  pages.Facts(facts);

  std::vector<TableRow> rows;
  for (int slit = 0; slit < kSlitCount; ++slit) {
    const SlitComparison& r = cs.slits[slit];
    // A slit whose |z| reaches 2 is drawn red, so z = -2.3 is red and z = 1.9 black; a slit
    // without a z stays black.
    const bool large = r.z && std::fabs(*r.z) >= 2.0;
    rows.push_back(
        {{SlitName(slit), Fixed(r.newWavelength, 3), OrDash(r.oldWavelength, 3),
          r.difference ? QString::asprintf("%+.3f", *r.difference) : QStringLiteral("-"),
          r.differenceSteps ? QString::asprintf("%+.2f", *r.differenceSteps) : QStringLiteral("-"),
          OrDash(r.combinedU, 3), r.z ? QString::asprintf("%+.1f", *r.z) : QStringLiteral("-")},
         large ? kAlarm : QColor(Qt::black)});
  }
  pages.Table({{"Slit", 0.8, Qt::AlignLeft},
               {"New λ (Å)", 1.4},
               {"Old λ (Å)", 1.4},
               {"New − old (Å)", 1.4},
               {"New − old (steps)", 1.7},
               {"Combined u (Å)", 1.5},
               {"z", 0.7}},
              rows);
  // The ozone sum table has a single row; every optional figure in it falls back to a dash.
  pages.Table(
      {{"Ozone sum", 1.4, Qt::AlignLeft},
       {"Old", 1},
       {"New − old", 1},
       {"u", 0.9},
       {"z", 0.7},
       {"Total ozone change", 1.6}},
      {{{"From the wavelengths", Fixed(c.oldOzone, 4),
         QString::asprintf("%+.4f", c.ozoneDifference), OrDash(c.ozoneU, 4),
         c.ozoneZ ? QString::asprintf("%+.1f", *c.ozoneZ) : QStringLiteral("-"),
         c.totalOzoneChangePercent ? QString::asprintf("%+.2f %%", *c.totalOzoneChangePercent)
                                   : QStringLiteral("-")}}});
  pages.Paragraph(QStringLiteral("Joint test of the slits: %1.").arg(Q(cs.chiSquare)));
  // The verdict is red for Differs, black for CannotBeTold and green for any other kind.
  pages.Paragraph(QStringLiteral("Verdict: %1. %2").arg(Q(VerdictName(c.kind)), Q(c.verdict)),
                  c.kind == VerdictKind::Differs        ? kAlarm
                  : c.kind == VerdictKind::CannotBeTold ? QColor(Qt::black)
                                                        : kGood);
  // The temperature line appears when either side has temperatures; TemperatureText is given the
  // optional of each side.
  if (c.newTemperatures || c.oldTemperatures)
    pages.Paragraph(
        QStringLiteral("Scan temperatures: new %1, old %2.")
            .arg(Q(TemperatureText(c.newTemperatures)), Q(TemperatureText(c.oldTemperatures))));
  if (!c.temperatureWarning.empty()) pages.Paragraph(Q(c.temperatureWarning), kAlarm);
  pages.Paragraph(
      QStringLiteral("Same step on both sides, ZERO + CalStep of the new test. Combined u: both "
                     "sides' uncertainties and the old file's rounding; z = (new − old) / "
                     "combined u, |z| of 2 or more in red. The ozone sum's difference comes from "
                     "the wavelengths alone (the new resolutions on both sides); total ozone "
                     "changes by the per cent given when the new calibration replaces the old."),
      kNote, 8);

  SceneView view;
  // The chart takes 110 mm, or the page's remaining height less 12 mm if that is smaller, which
  // leaves room for the note below it.
  DrawChartData(pages, view, cs.chart, pages.Take(std::min(110.0, pages.RemainingMm() - 12)));
  pages.Skip(2);
  pages.Paragraph(QStringLiteral("Per slit over the steps of its lines, the same two "
                                 "representations as the table; squares: the table's "
                                 "figures at step %1.")
                      .arg(s.measurementStep),
                  kNote, 8);
}

// What the run said besides its figures, after the line tables: the lines the operator left
// unchecked, the scans the loads refused and the warnings. What has nothing to list is said in one
// sentence.
void NotesSection(ReportPages& pages, const CalibrationSummary& s) {
  // Everything that has nothing to list is gathered into one sentence. Without notes, refused
  // scans and warnings are unknown, so neither their absence nor a list of them is stated.
  QStringList none;
  if (s.uncheckedLines.empty()) none << QStringLiteral("every stored line was checked");
  if (!s.notes)
    none << QStringLiteral(
        "refused scans and warnings are not kept by the window, which showed "
        "them as they came");
  else if (s.notes->refusedScans.empty())
    none << QStringLiteral("no scan file was refused");
  if (s.notes && s.notes->warnings.empty()) none << QStringLiteral("no warnings");
  pages.Need(12);
  // The header sentence ends with the gathered clauses joined by semicolons, or stands alone when
  // every section has something to list.
  pages.Paragraph(QStringLiteral("Run notes") +
                      (none.isEmpty() ? QString() : QStringLiteral(": ") + none.join("; ") + "."),
                  Qt::black, 10);
  if (!s.uncheckedLines.empty()) {
    std::vector<TableRow> rows;
    for (const UncheckedLine& l : s.uncheckedLines)
      rows.push_back({{SlitName(l.slit), QString::number(l.slot), Q(l.file), Fixed(l.wavelength, 3),
                       l.red ? QStringLiteral("red") : QString()},
                      l.red ? QColor(200, 0, 0) : QColor(Qt::black)});
    pages.Paragraph(QStringLiteral("Lines unchecked by the operator (not used in the fit):"),
                    Qt::black, 9);
    pages.Table({{"Slit", 0.8, Qt::AlignLeft},
                 {"Slot", 0.6},
                 {"File", 2, Qt::AlignLeft},
                 {"Wavelength (Å)", 1.3},
                 {"", 0.6, Qt::AlignLeft}},
                rows, 8);
  }
  // Refused scans and warnings are listed only when notes were passed and hold some.
  if (s.notes && !s.notes->refusedScans.empty()) {
    std::vector<TableRow> rows;
    for (const RefusedScan& r : s.notes->refusedScans)
      rows.push_back({{Q(r.file), Q(r.reason)}, kAlarm});
    pages.Paragraph(QStringLiteral("Scan files refused:"), Qt::black, 9);
    pages.Table({{"File", 1, Qt::AlignLeft}, {"Why", 4, Qt::AlignLeft}}, rows, 8);
  }
  if (s.notes && !s.notes->warnings.empty()) {
    pages.Paragraph(QStringLiteral("Warnings:"), Qt::black, 9);
    for (const std::string& w : s.notes->warnings) pages.Paragraph(Q(w), kAlarm, 8);
  }
}

// Page 2: the four residual charts and the table of lines of each slit.
void FitPages(ReportPages& pages, const CalibrationSummary& s) {
  pages.NewPage();
  pages.Heading(QStringLiteral("Fit residuals"));
  const double gap = 4;
  // Two charts across: each is half the content width less the 4 mm gap, and at most 115 mm high,
  // or half of what remains on the page less 20 mm for the caption.
  const double w = (pages.ContentWidthMm() - gap) / 2;
  const double h = std::min(115.0, (pages.RemainingMm() - 20) / 2);
  SceneView view;
  // Chart i goes to column i % 2 and row i / 2, so charts 0 and 1 fill the top row and charts 2
  // and 3 the bottom.
  for (int i = 0; i < 4; ++i)
    DrawChartData(pages, view, s.residualCharts[i],
                  pages.Area((i % 2) * (w + gap), (i / 2) * (h + gap), w, h));
  // The charts were placed with Area, so the space of both rows and their gap, plus 2 mm, is
  // skipped here before the caption.
  pages.Skip(2 * h + gap + 2);
  pages.Paragraph(QStringLiteral("One colour per slit. Filled marks: lines used in the fit; "
                                 "hollow marks: unchecked lines, drawn against the same fit. "
                                 "Dashed grey lines: ±0.14 Å, the band of a good fit."),
                  QColor(60, 60, 60), 8.5);

  pages.NewPage();
  pages.Heading(QStringLiteral("Lines of each slit"));
  const std::vector<TableColumn> columns = {{"Slot", 0.7},           {"File", 2.2, Qt::AlignLeft},
                                            {"Wavelength (Å)", 1.5}, {"Centre (step)", 1.4},
                                            {"Residual (Å)", 1.3},   {"Resolution (Å)", 1.4},
                                            {"Checked", 1},          {"Red", 0.7}};
  for (int slit = 0; slit < kSlitCount; ++slit) {
    std::vector<TableRow> rows;
    for (const ReportLine& line : s.lines[slit]) {
      TableRow row{{QString::number(line.slot), Q(line.file), Fixed(line.wavelength, 3),
                    Fixed(line.centre, 2), OrDash(line.residual, 3), OrDash(line.resolution, 2),
                    line.checked ? QStringLiteral("yes") : QStringLiteral("no"),
                    line.red ? QStringLiteral("red") : QString()}};
      // Red takes the colour over unchecked: an unchecked line is italic either way, but grey only
      // when it is not also red.
      if (line.red) row.colour = QColor(200, 0, 0);
      if (!line.checked) row.italic = true;
      if (!line.checked && !line.red) row.colour = QColor(110, 110, 110);
      rows.push_back(std::move(row));
    }
    pages.Need(30);
    // A slit with no stored lines gets only its name and ": no lines", and no table.
    pages.Paragraph(SlitName(slit) + (rows.empty() ? QStringLiteral(": no lines") : QString()),
                    Qt::black, 10);
    if (!rows.empty()) pages.Table(columns, rows, 8);
  }
  // The run notes follow the last slit's table, with no new page of their own.
  NotesSection(pages, s);
}

// Page 3: the candidate cal steps.
void CandidatePages(ReportPages& pages, const CalibrationSummary& s) {
  // The present cal step picks out the group of rows drawn in red.
  const int calStep = s.presentCalStep;
  pages.NewPage();
  pages.Heading(QStringLiteral("Candidate cal steps"));
  // An empty candidate list ends the page with a single sentence: no chart and no table.
  if (s.candidates.empty()) {
    pages.Paragraph(QStringLiteral("No candidate cal steps: the last run is not complete."));
    return;
  }
  SceneView view;
  DrawChartData(pages, view, s.candidateChart, pages.Take(75));
  pages.Skip(3);

  // Columns: the cal step, the row label, one per slit, and Sum, eight in all.
  std::vector<TableColumn> columns = {{"Cal step", 0.9, Qt::AlignLeft}, {"", 1.6, Qt::AlignLeft}};
  for (int slit = 0; slit < kSlitCount; ++slit) columns.push_back({SlitName(slit), 1});
  columns.push_back({"Sum", 1.3});
  std::vector<TableRow> rows;
  for (const OperationalFigures& f : s.candidates) {
    // Each candidate gives four rows in one colour, and only the wavelength row carries the cal
    // step in its first cell.
    const QColor colour = f.calStep == calStep ? QColor(180, 0, 0) : QColor(Qt::black);
    TableRow w{{QString::number(f.calStep), "Wavelength (Å)"}, colour, false, false, true};
    TableRow r{{"", "Resolution (Å)"}, colour};
    TableRow o{{"", "Ozone abs. " + kPerAtmCm}, colour};
    TableRow so{{"", "SO2 abs. " + kPerAtmCm}, colour};
    for (int i = 0; i < kSlitCount; ++i) {
      w.cells << Fixed(f.wavelength[i], 2);
      r.cells << Fixed(f.resolution[i], 2);
      o.cells << Fixed(f.ozoneAbsorption[i], 4);
      so.cells << Fixed(f.so2Absorption[i], 4);
    }
    // The Sum column is empty for the wavelength and resolution rows, and holds the ozone and
    // ozone-in-SO2 sums for the two absorption rows.
    w.cells << QString();
    r.cells << QString();
    o.cells << QStringLiteral("O3 %1").arg(Fixed(f.ozoneSum, 4));
    so.cells << QStringLiteral("SO2 %1").arg(Fixed(f.ozoneInSo2Sum, 4));
    rows.insert(rows.end(), {w, r, o, so});
  }
  pages.Table(columns, rows, 7.5);
  pages.Paragraph(QStringLiteral("Sums in the standard weightings: O3 the ozone coefficients in "
                                 "the ozone weighting, SO2 the ozone coefficients in the SO2 "
                                 "weighting. The row of the present cal step is in red."),
                  QColor(60, 60, 60), 8.5);
}

// Page 4 on: every stored scan, twelve to a page.
void ScanPages(ReportPages& pages, const CalibrationSummary& s) {
  SceneView view;
  const double gap = 3;
  // Three columns share the content width less two gaps; 180 mm of content gives (180 - 6) / 3 =
  // 58 mm per cell.
  const double w = (pages.ContentWidthMm() - (kScanColumns - 1) * gap) / kScanColumns;
  int index = 0;
  double cellHeight = 0;
  for (int slit = 0; slit < kSlitCount; ++slit) {
    for (const ReportLine& line : s.lines[slit]) {
      // The cell's place on the current page runs 0 to 11; index 12 starts a new page at cell 0.
      const int onPage = index % (kScanColumns * kScanRows);
      if (onPage == 0) {
        pages.NewPage();
        pages.Heading(index == 0 ? QStringLiteral("Scans") : QStringLiteral("Scans (continued)"));
        if (index == 0)
          pages.Paragraph(
              QString::fromUtf8("Forward scan maroon, backward scan navy; the red mark is the line "
                                "centre, labelled with the centre and its offset from the expected "
                                "step; green: the flanks of the triangle fit and the half width. "
                                "Unchecked lines have a dashed frame, lines marked red a red one."),
              QColor(60, 60, 60), 8);
        // The cell height is measured after the heading, and on the first scan page after the
        // legend too, so the four rows share what is left of that page.
        cellHeight = (pages.RemainingMm() - (kScanRows - 1) * gap) / kScanRows;
      }
      const QRectF cell = pages.Area((onPage % kScanColumns) * (w + gap),
                                     (onPage / kScanColumns) * (cellHeight + gap), w, cellHeight);
      const double labelMm = 4;
      // The bottom 4 mm of each cell is kept for the label under the chart.
      const QRectF chartArea = cell.adjusted(0, 0, 0, -pages.Units(labelMm));
      DrawChartData(pages, view, line.scan, chartArea);
      QPainter& p = pages.painter();
      // Pen, brush and font changes are bracketed by save and restore, so they do not carry into
      // the next cell's chart.
      p.save();
      QString state;
      QColor colour(60, 60, 60);
      if (line.red) {
        state = QStringLiteral("red");
        colour = QColor(200, 0, 0);
      }
      // The state reads "red", "unchecked" or "unchecked, red"; an empty state means no frame is
      // drawn.
      if (!line.checked)
        state =
            state.isEmpty() ? QStringLiteral("unchecked") : QStringLiteral("unchecked, ") + state;
      if (!state.isEmpty()) {
        // A red line's frame is 0.6 mm thick, an unchecked one's 0.35 mm, and an unchecked frame
        // is dashed.
        QPen frame(colour, pages.Units(line.red ? 0.6 : 0.35));
        if (!line.checked) frame.setStyle(Qt::DashLine);
        p.setPen(frame);
        p.setBrush(Qt::NoBrush);
        p.drawRect(chartArea);
      }
      p.setFont(pages.Font(7, !state.isEmpty()));
      p.setPen(colour);
      // The label fills the 4 mm strip under the chart and adds the state after a dash when there
      // is one.
      p.drawText(
          QRectF(cell.left(), chartArea.bottom(), cell.width(), pages.Units(labelMm)),
          Qt::AlignLeft | Qt::AlignVCenter,
          QStringLiteral("%1 Å, centre %2").arg(Fixed(line.wavelength, 2), Fixed(line.centre, 1)) +
              (state.isEmpty() ? QString() : QStringLiteral("  -  ") + state));
      p.restore();
      ++index;
    }
  }
}

void WritePages(ReportPages& pages, const CalibrationSummary& s, const ReportInfo& info) {
  FirstPage(pages, s, info);
  // The comparison page comes only when an old calibration was named, so the fit pages start on
  // page 2 or on page 3.
  if (!s.oldKind.empty()) ComparisonPages(pages, s);
  FitPages(pages, s);
  CandidatePages(pages, s);
  ScanPages(pages, s);
}

}  // namespace

ReportInfo CurrentReportInfo() {
  // Today's date in ISO form, yyyy-MM-dd, goes on every page's header line through ReportInfo.
  return {ProgramVersion(), QDate::currentDate().toString(Qt::ISODate).toStdString()};
}

Result<std::string> RenderCalibrationReport(const Model& m, const ReportInfo& info,
                                            const RunNotes* notes) {
  // ProcessClick sets processedCubic to -1 when it starts and to 0 or 1 when it gets through, so a
  // negative value means there is no complete run.
  if (m.processedCubic < 0)
    return Failure{"There is no processing run to report: press Process first."};
  CalibrationSummary summary;
  try {
    // Summarising can throw on figures it cannot form; its message becomes the failure.
    summary = SummariseCalibration(m, notes);
  } catch (const std::exception& e) {
    return Failure{e.what()};
  }

  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  {
    // The writer and the pages live only inside this block; the bytes are copied out after both
    // are gone.
    QPdfWriter writer(&buffer);
    SetUpReportPdf(writer, Q(info.version),
                   QStringLiteral("Dispersion test of instrument %1").arg(Q(summary.instrument)));
    ReportPages pages(writer, QStringLiteral("Instrument %1  -  %2  -  gratingcal %3")
                                  .arg(Q(summary.instrument), Q(info.date), Q(info.version)));
    // If the pages cannot begin, the report fails before anything is drawn.
    if (!pages.Begin()) return Failure{"The PDF of the calibration report could not be started."};
    try {
      WritePages(pages, summary, info);
    } catch (const std::exception& e) {
      // End is called even when drawing throws, so the pages are closed before the failure is
      // returned.
      pages.End();
      return Failure{e.what()};
    }
    pages.End();
  }
  // The length comes from the array, so the PDF's bytes are copied whole, zero bytes included.
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

Result<void> WriteCalibrationReport(const Model& m, const ReportInfo& info,
                                    const std::string& path) {
  const Result<std::string> pdf = RenderCalibrationReport(m, info);
  if (!pdf) return Failure{pdf.error()};
  try {
    // An Error raised while writing the file becomes a failure with its message.
    WriteFile(path, *pdf, std::cout);
  } catch (const Error& e) {
    return Failure{e.what()};
  }
  return {};
}

}  // namespace gc
