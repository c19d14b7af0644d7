#include "render/calibration_report.h"

#include <QBuffer>
#include <QDate>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>
#include <exception>
#include <iostream>
#include <memory>

#include "dcf/comparison_chart.h"
#include "gui/chart_export.h"
#include "gui/chart_view.h"
#include "gui/residual_charts.h"
#include "render/report_pages.h"
#include "report/calibration_summary.h"
#include "report/save_settings.h"
#include "scan/scan_chart.h"
#include "shell/text_file.h"

namespace gc {

namespace {

// Chart views are laid out at this many pixels per millimetre of the page: their fonts then come
// out on paper a little below the size they have on screen.
constexpr double kCanvasPerMm = 4.2;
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

// Draws chart data onto the page through the window's chart view, laid out at a size in
// proportion to the target.
void DrawChartData(ReportPages& pages, ChartView& view, const Chart& chart, const QRectF& target) {
  const QSize canvas(static_cast<int>(target.width() / pages.Units(1) * kCanvasPerMm),
                     static_cast<int>(target.height() / pages.Units(1) * kCanvasPerMm));
  LayOutOffscreen(view, canvas);
  view.Show(chart);
  DrawChart(view, pages.painter(), target);
}

Series PointSeries(std::string title, Rgb colour) {
  Series s;
  s.name = title;
  s.title = std::move(title);
  s.kind = SeriesKind::Point;
  s.colour = colour;
  return s;
}

// A residual chart as the window draws it, with titled axes for paper.
Chart ResidualChart(const Model& m, const Chart& design, ResidualAxis axis,
                    const char* bottomTitle) {
  Chart chart = BuildResidualDisplay(m, design, axis).chart;
  chart.titleFontSize = 9;
  chart.bottom.title = bottomTitle;
  chart.left.title = "Residual (Å)";
  if (axis == ResidualAxis::Slit || axis == ResidualAxis::Line) {
    chart.bottom.format = "0";
    chart.bottom.increment = 1;
  }
  return chart;
}

QString OrDash(const std::optional<double>& v, int decimals) {
  return v ? Fixed(*v, decimals) : QStringLiteral("-");
}

// Page 1: the test, its settings, the fit in brief and the absorption figures.
void FirstPage(ReportPages& pages, const Model& m, const CalibrationSummary& s,
               const ReportInfo& info) {
  const CalibrationUncertainty& u = *s.uncertainty;
  pages.Title(QStringLiteral("Dispersion test: calibration report"));
  std::vector<std::pair<QString, QString>> facts = {
      {"Instrument", Q(s.instrument)},
      {"Test folder", Q(s.directory)},
      {"Scan days", s.scanDays.empty() ? QStringLiteral("-") : Q(s.scanDays)},
      {"ZERO", Q(s.zero)},
      {"CalStep", Q(s.calStep)},
      {"Mode", m.processedCubic < 0 ? QStringLiteral("not processed")
               : s.cubic            ? QStringLiteral("cubic: all slits through the grating model")
                                    : QStringLiteral("quadratic per slit")},
      {"Cross-sections", Q(s.crossSections)},
  };
  if (!s.oldFile.empty()) facts.push_back({"Old constants", Q(s.oldFile)});
  facts.push_back({"Program", QStringLiteral("gratingcal %1").arg(Q(info.version))});
  facts.push_back({"Report date", Q(info.date)});
  pages.Facts(facts);

  if (!s.skippedSlits.empty()) {
    QStringList slits;
    for (int slit : s.skippedSlits) slits << QString::number(slit);
    pages.Paragraph(QStringLiteral("Skipped: slit %1 had fewer than 3 checked lines and was not "
                                   "fitted in this run.")
                        .arg(slits.join(QStringLiteral(", "))),
                    QColor(180, 0, 0));
  }

  pages.Heading(QStringLiteral("Fit"));
  std::vector<TableRow> fitRows;
  for (int slit = 0; slit < kSlitCount; ++slit) {
    int stored = 0, used = 0, red = 0;
    double sum = 0;
    for (const ReportLine& line : s.lines[slit]) {
      ++stored;
      if (line.red) ++red;
      if (line.checked && line.residual) {
        ++used;
        sum += *line.residual * *line.residual;
      }
    }
    const bool skipped =
        std::find(s.skippedSlits.begin(), s.skippedSlits.end(), slit) != s.skippedSlits.end();
    fitRows.push_back({{SlitName(slit), QString::number(stored), QString::number(used),
                        used ? Fixed(std::sqrt(sum / used), 3) : QStringLiteral("-"),
                        QString::number(red), skipped ? QStringLiteral("skipped") : QString()},
                       skipped ? QColor(180, 0, 0) : QColor(Qt::black)});
  }
  pages.Table({{"Slit", 1, Qt::AlignLeft},
               {"Lines stored", 1.2},
               {"Lines used", 1.2},
               {"RMS residual (Å)", 1.6},
               {"Red", 0.8},
               {"", 1.4, Qt::AlignLeft}},
              fitRows);

  // The constants a save writes into the dispersion-constants file, and the cubic fit's
  // slit-offset corrections.
  if (s.absorption) {
    const DispersionConstants fresh = NewConstants(m);
    const bool offsets = s.cubic && m.controls.Fit.lines.size() == kSlitCount;
    std::vector<TableRow> rows;
    for (int slit = 0; slit < kSlitCount; ++slit) {
      TableRow row{{SlitName(slit)}};
      for (double c : fresh.c[slit]) row.cells << QString::asprintf("%g", c);
      row.cells << (offsets ? Q(m.controls.Fit.lines[slit]) : QString());
      rows.push_back(std::move(row));
    }
    pages.Heading(QStringLiteral("New constants"));
    pages.Table({{"Slit", 1, Qt::AlignLeft},
                 {"c0 (Å)", 1.4},
                 {"c1 (Å/step)", 1.4},
                 {"c2 (Å/step²)", 1.4},
                 {offsets ? "Offset correction ×100" : "", 1.8}},
                rows);
  }

  pages.Heading(QStringLiteral("Absorption at ZERO + CalStep (step %1)").arg(s.measurementStep));
  if (!s.absorption) {
    pages.Paragraph(QStringLiteral("No absorption summary: the last run did not fit every slit "
                                   "from 1 to 5."),
                    QColor(180, 0, 0));
  } else {
    const AbsorptionTable& a = *s.absorption;
    std::vector<TableRow> rows;
    for (int slit = 0; slit < kSlitCount; ++slit)
      rows.push_back({{SlitName(slit), Q(a.wavelength[slit]), OrDash(u.slits[slit].u, 3),
                       Fixed(a.resolution[slit], 2), Fixed(a.ozoneAbsorption[slit], 4),
                       Fixed(a.so2Absorption[slit], 4)}});
    pages.Table({{"Slit", 1, Qt::AlignLeft},
                 {"Wavelength (Å)", 1.5},
                 {"u (Å)", 1},
                 {"Resolution (Å)", 1.5},
                 {"Ozone abs. (1/cm)", 1.7},
                 {"SO2 abs. (1/cm)", 1.7}},
                rows);
    // The sums as the Abs. line gives them, with their standard uncertainties from the fits'
    // covariance; a sum without one says why.
    const auto sumRow = [](const char* name, const std::string& value, const SumUncertainty& su) {
      return TableRow{{name, Q(value), su.u ? Fixed(*su.u, 4) : QStringLiteral("-"),
                       su.u ? QString() : Q(su.why)}};
    };
    pages.Table(
        {{"Sum", 2, Qt::AlignLeft}, {"Value", 1}, {"Uncertainty", 1.1}, {"", 2.6, Qt::AlignLeft}},
        {sumRow("Ozone (ozone weighting)", a.ozoneSum, u.ozone),
         sumRow("SO2 (SO2 weighting)", a.so2Sum, u.so2),
         sumRow("Ozone in SO2 (SO2 weighting)", a.ozoneInSo2Sum, u.ozoneInSo2)});
    pages.Paragraph(QStringLiteral("Abs. line: %1").arg(Q(m.controls.Absorp.lines.back())),
                    QColor(60, 60, 60), 8);
  }

  if (!s.oldFile.empty()) {
    pages.Heading(QStringLiteral("Comparison with the old constants"));
    if (!s.comparison) {
      pages.Paragraph(QStringLiteral("No comparison: the last run is not complete."));
    } else {
      const std::optional<OldConstantsComparison>& z = u.comparison;
      std::vector<TableRow> rows;
      for (int slit = 0; slit < kSlitCount; ++slit) {
        const SlitComparison& c = (*s.comparison)[slit];
        const std::optional<double> zs = z ? z->z[slit] : std::nullopt;
        const bool significant = zs && std::fabs(*zs) >= 2.0;
        rows.push_back({{SlitName(slit), Fixed(c.newWavelength, 3), Fixed(c.oldWavelength, 3),
                         Fixed(c.difference, 3), Fixed(c.differenceSteps, 2), OrDash(zs, 1)},
                        significant ? QColor(180, 0, 0) : QColor(Qt::black)});
      }
      pages.Table({{"Slit", 1, Qt::AlignLeft},
                   {"New wavelength (Å)", 1.6},
                   {"Old wavelength (Å)", 1.6},
                   {"New − old (Å)", 1.4},
                   {"New − old (steps)", 1.4},
                   {"z", 0.8}},
                  rows);
      if (z) {
        pages.Paragraph(
            QStringLiteral("Ozone sum with the old wavelengths: %1, new − old %2%3.")
                .arg(Fixed(z->oldOzone, 4), Fixed(z->ozoneDifference, 4),
                     z->ozoneZ ? QStringLiteral(" (z = %1)").arg(Fixed(*z->ozoneZ, 1)) : QString()),
            QColor(60, 60, 60), 8.5);
        pages.Paragraph(QStringLiteral("Verdict: %1").arg(Q(z->verdict)),
                        z->significant ? QColor(180, 0, 0) : QColor(0, 110, 0));
      }
      pages.Paragraph(QStringLiteral("z: the difference over its combined standard uncertainty "
                                     "(both sides); |z| of 2 or more in red."),
                      QColor(60, 60, 60), 8);
    }
  }
}

// Page 2: the four residual charts and the table of lines of each slit.
void FitPages(ReportPages& pages, const Model& m, const CalibrationSummary& s) {
  pages.NewPage();
  pages.Heading(QStringLiteral("Fit residuals"));
  const Controls& c = m.controls;
  const Chart charts[] = {ResidualChart(m, c.Chart1, ResidualAxis::Slit, "Slit"),
                          ResidualChart(m, c.Chart2, ResidualAxis::Line, "Line slot"),
                          ResidualChart(m, c.Chart3, ResidualAxis::Step, "Step"),
                          ResidualChart(m, c.Chart4, ResidualAxis::Wavelength, "Wavelength (Å)")};
  const double gap = 4;
  const double w = (pages.ContentWidthMm() - gap) / 2;
  const double h = std::min(115.0, (pages.RemainingMm() - 20) / 2);
  ChartView view;
  for (int i = 0; i < 4; ++i)
    DrawChartData(pages, view, charts[i],
                  pages.Area((i % 2) * (w + gap), (i / 2) * (h + gap), w, h));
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
      if (line.red) row.colour = QColor(200, 0, 0);
      if (!line.checked) row.italic = true;
      if (!line.checked && !line.red) row.colour = QColor(110, 110, 110);
      rows.push_back(std::move(row));
    }
    pages.Need(30);
    pages.Paragraph(SlitName(slit) + (rows.empty() ? QStringLiteral(": no lines") : QString()),
                    Qt::black, 10);
    if (!rows.empty()) pages.Table(columns, rows, 8);
  }
}

// Page 3: the candidate cal steps.
void CandidatePages(ReportPages& pages, const CalibrationSummary& s, int calStep) {
  pages.NewPage();
  pages.Heading(QStringLiteral("Candidate cal steps"));
  if (s.candidates.empty()) {
    pages.Paragraph(QStringLiteral("No candidate cal steps: the last run is not complete."));
    return;
  }
  Chart chart;
  chart.title = "Ozone sum against the cal step";
  chart.titleFontSize = 9;
  chart.bottom.title = "Cal step";
  chart.bottom.format = "0";
  chart.bottom.increment = 1;
  chart.left.title = "Ozone sum (1/cm)";
  chart.left.format = "0.0000";
  chart.right.visible = false;
  Series line;
  line.name = "sum";
  line.colour = colours::kBlue;
  Series points = PointSeries("Candidate", colours::kBlue);
  Series current = PointSeries("CalStep", colours::kRed);
  for (const OperationalFigures& f : s.candidates) {
    line.Add(f.calStep, f.ozoneSum, colours::kBlue);
    (f.calStep == calStep ? current : points)
        .Add(f.calStep, f.ozoneSum, f.calStep == calStep ? colours::kRed : colours::kBlue);
  }
  chart.series = {line, points, current};
  ChartView view;
  DrawChartData(pages, view, chart, pages.Take(75));
  pages.Skip(3);

  std::vector<TableColumn> columns = {{"Cal step", 0.9, Qt::AlignLeft}, {"", 1.6, Qt::AlignLeft}};
  for (int slit = 0; slit < kSlitCount; ++slit) columns.push_back({SlitName(slit), 1});
  columns.push_back({"Sum", 1.3});
  std::vector<TableRow> rows;
  for (const OperationalFigures& f : s.candidates) {
    const QColor colour = f.calStep == calStep ? QColor(180, 0, 0) : QColor(Qt::black);
    TableRow w{{QString::number(f.calStep), "Wavelength (Å)"}, colour, false, false, true};
    TableRow r{{"", "Resolution (Å)"}, colour};
    TableRow o{{"", "Ozone abs. (1/cm)"}, colour};
    TableRow so{{"", "SO2 abs. (1/cm)"}, colour};
    for (int i = 0; i < kSlitCount; ++i) {
      w.cells << Fixed(f.wavelength[i], 2);
      r.cells << Fixed(f.resolution[i], 2);
      o.cells << Fixed(f.ozoneAbsorption[i], 4);
      so.cells << Fixed(f.so2Absorption[i], 4);
    }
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
void ScanPages(ReportPages& pages, const Model& m, const CalibrationSummary& s) {
  // The scans are drawn through the window's own scan chart, in a copy of the model.
  auto copy = std::make_unique<Model>(m);
  Chart& graph = copy->controls.Graph;
  ChartView view;
  const double gap = 3;
  const double w = (pages.ContentWidthMm() - (kScanColumns - 1) * gap) / kScanColumns;
  int index = 0;
  double cellHeight = 0;
  for (int slit = 0; slit < kSlitCount; ++slit) {
    for (const ReportLine& line : s.lines[slit]) {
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
        cellHeight = (pages.RemainingMm() - (kScanRows - 1) * gap) / kScanRows;
      }
      ShowScan(*copy, copy->scanTable.at(slit, line.slot));
      graph.title =
          line.file + " · slit " + std::to_string(slit) + " · line " + std::to_string(line.slot);
      graph.titleFontSize = 8;
      // The colours say which row is which; a legend would crowd the small chart.
      for (Series& series : graph.series) series.title.clear();
      const QRectF cell = pages.Area((onPage % kScanColumns) * (w + gap),
                                     (onPage / kScanColumns) * (cellHeight + gap), w, cellHeight);
      const double labelMm = 4;
      const QRectF chartArea = cell.adjusted(0, 0, 0, -pages.Units(labelMm));
      DrawChartData(pages, view, graph, chartArea);
      QPainter& p = pages.painter();
      p.save();
      QString state;
      QColor colour(60, 60, 60);
      if (line.red) {
        state = QStringLiteral("red");
        colour = QColor(200, 0, 0);
      }
      if (!line.checked)
        state =
            state.isEmpty() ? QStringLiteral("unchecked") : QStringLiteral("unchecked, ") + state;
      if (!state.isEmpty()) {
        QPen frame(colour, pages.Units(line.red ? 0.6 : 0.35));
        if (!line.checked) frame.setStyle(Qt::DashLine);
        p.setPen(frame);
        p.setBrush(Qt::NoBrush);
        p.drawRect(chartArea);
      }
      p.setFont(pages.Font(7, !state.isEmpty()));
      p.setPen(colour);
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

// Last page with an old constants file: the differences of the new constants from the old.
void ComparisonPage(ReportPages& pages, const Model& m, const CalibrationSummary& s) {
  auto copy = std::make_unique<Model>(m);
  copy->dcf1 = NewConstants(m);
  copy->dcf2 = m.oldDcf;
  copy->dcf1Name = "new constants";
  copy->dcf2Name = QFileInfo(Q(s.oldFile)).fileName().toStdString();
  DrawDcfDifference(*copy);
  Chart chart = copy->controls.Chart5;
  chart.titleFontSize = 10;
  pages.NewPage();
  pages.Heading(QStringLiteral("New constants against the old ones"));
  ChartView view;
  DrawChartData(pages, view, chart, pages.Take(std::min(150.0, pages.RemainingMm() - 20)));
  pages.Skip(3);
  pages.Paragraph(QStringLiteral("Per slit, the wavelength of the new constants against the "
                                 "difference new - old in steps of the new dispersion, over "
                                 "steps 0 to 10000 (old file: %1).")
                      .arg(Q(s.oldFile)),
                  QColor(60, 60, 60), 8.5);
}

void WritePages(ReportPages& pages, const Model& m, const CalibrationSummary& s,
                const ReportInfo& info, int calStep) {
  FirstPage(pages, m, s, info);
  FitPages(pages, m, s);
  CandidatePages(pages, s, calStep);
  ScanPages(pages, m, s);
  if (s.comparison) ComparisonPage(pages, m, s);
}

}  // namespace

ReportInfo CurrentReportInfo() {
  return {GRATINGCAL_VERSION, QDate::currentDate().toString(Qt::ISODate).toStdString()};
}

bool RenderCalibrationReport(const Model& m, const ReportInfo& info, std::string* pdf,
                             std::string* error) {
  const auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (m.processedCubic < 0)
    return fail("There is no processing run to report: press Process first.");
  CalibrationSummary summary;
  int calStep = 0;
  try {
    summary = SummariseCalibration(m);
    calStep = TruncateToStep(ReadSaveSettings(m).calStep);
  } catch (const std::exception& e) {
    return fail(e.what());
  }

  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(15, 12, 15, 10), QPageLayout::Millimeter);
    writer.setResolution(300);
    writer.setCreator(QStringLiteral("gratingcal %1").arg(Q(info.version)));
    writer.setTitle(QStringLiteral("Dispersion test of instrument %1").arg(Q(summary.instrument)));
    ReportPages pages(writer, QStringLiteral("Instrument %1  -  %2  -  gratingcal %3")
                                  .arg(Q(summary.instrument), Q(info.date), Q(info.version)));
    if (!pages.Begin()) return fail("The PDF of the calibration report could not be started.");
    try {
      WritePages(pages, m, summary, info, calStep);
    } catch (const std::exception& e) {
      pages.End();
      return fail(e.what());
    }
    pages.End();
  }
  if (pdf) pdf->assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  return true;
}

bool WriteCalibrationReport(const Model& m, const ReportInfo& info, const std::string& path,
                            std::string* error) {
  std::string pdf;
  if (!RenderCalibrationReport(m, info, &pdf, error)) return false;
  try {
    WriteFile(path, pdf, std::cout);
  } catch (const FileError& e) {
    if (error) *error = e.what();
    return false;
  }
  return true;
}

}  // namespace gc
