/*
 * Draws instruments' histories two ways: as one picture stacking a two-chart panel per instrument,
 * and as a paged PDF report. Both go through DrawChartInto, which lays each chart out on a fresh
 * view at the panel's pixel size and then paints it into a target rectangle. The picture scales
 * that panel grid to whatever rectangle DrawPicture offers. The report writes each instrument's
 * table with TableText, then both charts, through ReportPages.
 */
#include "render/history_pictures.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPdfWriter>
#include <algorithm>
#include <exception>

#include "render/chart_export.h"
#include "render/chart_file.h"
#include "render/report_pages.h"
#include "render/scene_view.h"

namespace gc {

namespace {

constexpr int kPanelWidth = 640, kPanelHeight = 380;  // pixels of one chart of a panel

QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

// Draws chart data into a rectangle of a painter through a view of `canvas` pixels of its own
// (a scene keeps the axes of what it drew before).
void DrawChartInto(const Chart& chart, QSize canvas, QCPPainter& painter, const QRectF& target) {
  SceneView view;
  view.Show(chart, canvas);
  DrawChart(view, painter, target);
}

// The table in a fixed-width font, as the command prints it, in the largest size up to 8 points
// at which its longest line fits the page's width.
void TableText(ReportPages& pages, const std::string& table) {
  // Splitting a table that ends with a newline leaves an empty last line, so trailing empty lines
  // are dropped before measuring and drawing.
  QStringList lines = Q(table).split(QLatin1Char('\n'));
  while (!lines.isEmpty() && lines.back().isEmpty()) lines.pop_back();
  QFont font(QStringLiteral("DejaVu Sans Mono"));
  font.setStyleHint(QFont::Monospace);
  font.setPointSizeF(8);
  QPainter& painter = pages.painter();
  const QFontMetricsF metrics(font, painter.device());
  // Starting at 1 rather than 0 keeps the division below finite when the table has no lines.
  double widest = 1;
  for (const QString& line : lines) widest = std::max(widest, metrics.horizontalAdvance(line));
  // The content width, converted to the device's units. For example, with a width of 1000 units
  // and a widest line of 1200, the size becomes 8 * 0.97 * 1000 / 1200, about 6.47 points. It is
  // never below 4 points, even if the line then overflows.
  const double width = pages.Units(pages.ContentWidthMm());
  // A little to spare: the metrics of the size asked for are not quite those of the size drawn.
  if (widest > 0.97 * width) font.setPointSizeF(std::max(4.0, 8 * 0.97 * width / widest));
  // The line height in millimetres is the font's line spacing in device units divided by the units
  // in one millimetre.
  const double lineMm = QFontMetricsF(font, painter.device()).lineSpacing() / pages.Units(1);
  for (const QString& line : lines) {
    const QRectF area = pages.Take(lineMm);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, line);
  }
}

}  // namespace

Result<std::string> DrawHistoryPicture(const std::vector<HistoryPage>& pages,
                                       const std::string& path) {
  // An empty list fails here, before a picture of height zero could be asked for.
  if (pages.empty()) return Failure{"cannot draw " + path + ": no instrument has a test."};
  const QSize panel(kPanelWidth, kPanelHeight);
  // Two panels side by side, one row per instrument; three instruments give 1280 by 1140 pixels.
  const QSize size(2 * kPanelWidth, kPanelHeight * static_cast<int>(pages.size()));
  return DrawPicture(
      size, "Instrument histories",
      [&](QCPPainter& painter, const QRectF& target) {
        // These factors map the nominal pixel layout onto the target, which need not have the same
        // size.
        const double sx = target.width() / size.width(), sy = target.height() / size.height();
        for (std::size_t i = 0; i < pages.size(); ++i) {
          // Row i starts i panel heights down, scaled like everything else.
          const double top = target.top() + sy * kPanelHeight * static_cast<double>(i);
          const QRectF left(target.left(), top, sx * kPanelWidth, sy * kPanelHeight);
          DrawChartInto(pages[i].ozoneSum, panel, painter, left);
          DrawChartInto(pages[i].wavelengthChange, panel, painter,
                        left.translated(sx * kPanelWidth, 0));
        }
      },
      path);
}

Result<std::string> RenderHistoryReport(const std::vector<HistoryPage>& pages,
                                        const ReportInfo& info) {
  if (pages.empty()) return Failure{"no instrument has a test to report."};
  // The PDF is written into memory and its bytes are returned, so nothing touches the file system
  // here.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  {
    // The writer and the pages live in this block, which closes before the bytes are copied out at
    // the end.
    QPdfWriter writer(&buffer);
    SetUpReportPdf(writer, Q(info.version), QStringLiteral("Instrument histories"));
    ReportPages report(writer, QStringLiteral("Instrument histories  -  %1  -  gratingcal %2")
                                   .arg(Q(info.date), Q(info.version)));
    if (!report.Begin()) return Failure{"The PDF of the history report could not be started."};
    try {
      for (std::size_t i = 0; i < pages.size(); ++i) {
        const HistoryPage& page = pages[i];
        // Each instrument after the first starts on a new page; the first uses the page Begin
        // opened.
        if (i > 0) report.NewPage();
        report.Title(
            QStringLiteral("History of instrument %1")
                .arg(page.instrument.empty() ? QStringLiteral("unknown") : Q(page.instrument)));
        TableText(report, page.table);
        report.Skip(3);
        const double width = report.ContentWidthMm();
        // For a 180 mm content width, this gives 180 * 380 / 640 / 1.6, about 66.8 mm high, with a
        // width of 112.5 mm: the panel's own 640:380 shape, at 1/1.6 of the page's width.
        const double height = width * kPanelHeight / kPanelWidth / 1.6;
        for (const Chart* chart : {&page.ozoneSum, &page.wavelengthChange}) {
          report.Need(height);
          const QRectF area = report.Take(height, width / 1.6);
          DrawChartInto(*chart, QSize(kPanelWidth, kPanelHeight), report.painter(), area);
          report.Skip(2);
        }
      }
    } catch (const std::exception& e) {
      // The painter is ended even when drawing throws, before the exception's message becomes the
      // failure.
      report.End();
      return Failure{e.what()};
    }
    if (!report.End()) return Failure{"The PDF of the history report could not be written."};
  }
  // The buffer's bytes are copied into a string, since they may contain zero bytes.
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace gc
