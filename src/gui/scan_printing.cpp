/*
 * Prints the checked scan charts in a three-by-four grid under a one-line header, and switches the
 * shared chart between screen and print styling. PrintCheckedScans first gathers the checked
 * cells, slot by slot and within a slot slit by slit. For each cell it loads that scan into the
 * model's Graph with ShowScan and renders it through one SceneView on a fixed-width canvas. It
 * then draws the result scaled into that cell of the page. PrepareGraphForPrint and
 * RestoreGraphAfterPrint set the same Chart fields in opposite directions, so printing is
 * bracketed by the two.
 */
#include "gui/scan_printing.h"

#include <QDate>
#include <QDir>
#include <QFont>
#include <QPrinter>
#include <stdexcept>
#include <vector>

#include "render/chart_export.h"
#include "render/scene_view.h"
#include "scan/scan_chart.h"

namespace gc {

namespace {
// Only line slots 1 to this number are collected; a checked box in a higher slot is never printed.
constexpr int kPrintedSlots = 9;
constexpr int kColumns = 3;
constexpr int kRows = 4;
// The size RestoreGraphAfterPrint puts on the title and axis labels, whatever they were before
// preparation.
constexpr int kScreenFontSize = 8;
// Sizes on the canvas each scan is laid out on before it is scaled into its cell: a third of an
// A4 page's width makes these at least 9 points on paper.
constexpr int kPrintFontSize = 30;
constexpr int kPrintTitleFontSize = 26;
// Width in pixels of that canvas.
constexpr int kCanvasWidth = 600;
// Point size of the header text; the header band is two lines of this font tall.
constexpr int kHeaderPoints = 10;

// A checked grid box to print: its slit index and line slot.
struct Cell {
  int slit, slot;
};

}  // namespace

// Only the bottom and left grids are switched off; the right axis gets the large labels but its
// grid setting is not touched.
void PrepareGraphForPrint(Chart& graph) {
  graph.titleFontSize = kPrintFontSize;
  graph.bottom.labelFontSize = kPrintFontSize;
  graph.left.labelFontSize = kPrintFontSize;
  graph.right.labelFontSize = kPrintFontSize;
  graph.bottom.grid = false;
  graph.left.grid = false;
}

// Sets fixed values rather than saved ones, so the chart always comes back with both grids on and
// every label at kScreenFontSize.
void RestoreGraphAfterPrint(Chart& graph) {
  graph.bottom.grid = true;
  graph.left.grid = true;
  graph.titleFontSize = kScreenFontSize;
  graph.bottom.labelFontSize = kScreenFontSize;
  graph.left.labelFontSize = kScreenFontSize;
  graph.right.labelFontSize = kScreenFontSize;
}

// processedCubic 1 gives "cubic fit", 0 "quadratic fit", any other value "not processed"; the date
// is the day of printing.
QString PrintHeader(const Model& m, int page, int pages) {
  const QString mode = m.processedCubic == 1   ? QStringLiteral("cubic fit")
                       : m.processedCubic == 0 ? QStringLiteral("quadratic fit")
                                               : QStringLiteral("not processed");
  return QStringLiteral("Instrument %1   %2   %3   %4   page %5 of %6")
      .arg(QString::fromStdString(m.controls.InstN.text),
           QDir::toNativeSeparators(QString::fromStdString(TestDirectory(m))),
           QDate::currentDate().toString(Qt::ISODate), mode)
      .arg(page)
      .arg(pages);
}

int PrintCheckedScans(Model& m, QPrinter& printer) {
  std::vector<Cell> cells;
  for (int slot = 1; slot <= kPrintedSlots; ++slot)
    for (int slit = 0; slit < kSlitCount; ++slit)
      if (GridBox(m, slit, slot).checked) cells.push_back({slit, slot});
  const int perPage = kColumns * kRows;
  // Ceiling division: 13 cells at 12 a page give (13 + 11) / 12 = 2 pages; with no cells, max
  // keeps one page holding only the header.
  const int pages = std::max<int>(1, (static_cast<int>(cells.size()) + perPage - 1) / perPage);

  QCPPainter painter;
  // A failed start throws before anything is drawn, so no page is sent.
  if (!painter.begin(&printer)) throw std::runtime_error("The printer could not be started.");
  painter.setModes(QCPPainter::pmVectorized | QCPPainter::pmNoCaching);
  const int pw = printer.width() - 1;
  const int ph = printer.height() - 1;
  QFont headerFont = painter.font();
  headerFont.setPointSize(kHeaderPoints);
  // Measured against the printer, so the height is in printer pixels like pw and ph.
  const int headerHeight = QFontMetrics(headerFont, &printer).height() * 2;
  // Integer division; the few leftover pixels at the right and bottom stay blank.
  const int cellWidth = pw / kColumns;
  const int cellHeight = (ph - headerHeight) / kRows;

  SceneView view;
  // The canvas keeps the cell's shape at 600 pixels wide: a 2000 by 1500 cell gives 600 by 450.
  // The size-30 fonts are then scaled down with the whole canvas. max guards against a zero cell
  // width.
  const QSize canvas(kCanvasWidth, kCanvasWidth * cellHeight / std::max(1, cellWidth));
  // The axis titles, which the chart data does not size, in the print size; the colours of the
  // forward and backward scans need no legend in a cell this small.
  view.Scene().SetAxisTitleSize(kPrintTitleFontSize);
  view.Scene().SetLegendShown(false);
  for (int page = 0; page < pages; ++page) {
    // The first page is the one begin() opened; a new page is started only between pages.
    if (page > 0) printer.newPage();
    painter.setFont(headerFont);
    painter.drawText(QRect(0, 0, pw, headerHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     PrintHeader(m, page + 1, pages));
    for (int i = 0; i < perPage; ++i) {
      const std::size_t index = static_cast<std::size_t>(page * perPage + i);
      // The last page may be partly filled; the loop stops at the first index past the list.
      if (index >= cells.size()) break;
      const Cell& cell = cells[index];
      // Each scan goes through the model's Graph, which is why that chart shows the last printed
      // scan afterwards.
      ShowScan(m, m.scanTable.at(cell.slit, cell.slot));
      view.Show(m.controls.Graph, canvas);
      // Cells fill row by row: i = 4 lands in column 1, row 1.
      const int column = i % kColumns, row = i / kColumns;
      const QRect target(QPoint(cellWidth * column, headerHeight + cellHeight * row),
                         QSize(cellWidth, cellHeight));
      DrawChart(view, painter, target);
    }
  }
  painter.end();
  return pages;
}

}  // namespace gc
