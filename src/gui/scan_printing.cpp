#include "gui/scan_printing.h"

#include <QPainter>
#include <QPrinter>
#include <stdexcept>

#include "gui/chart_export.h"
#include "gui/chart_view.h"
#include "scan/scan_chart.h"

namespace gc {

namespace {
constexpr int kPrintedSlots = 9;
constexpr int kPageRows = 11;
constexpr int kScreenFontSize = 8;
constexpr int kPrintFontSize = 30;
// Width in pixels of the canvas each scan is laid out on before it is scaled into its cell: the
// large print fonts then come out at a readable size on paper.
constexpr int kCanvasWidth = 600;
}  // namespace

void PrepareGraphForPrint(Chart& graph) {
  graph.titleFontSize = kPrintFontSize;
  graph.bottom.labelFontSize = kPrintFontSize;
  graph.bottom.grid = false;
  graph.left.grid = false;
}

void RestoreGraphAfterPrint(Chart& graph) {
  graph.bottom.grid = true;
  graph.left.grid = true;
  graph.titleFontSize = kScreenFontSize;
  graph.bottom.labelFontSize = kScreenFontSize;
}

void PrintCheckedScans(Model& m, QPrinter& printer) {
  QPainter painter;
  if (!painter.begin(&printer)) throw std::runtime_error("The printer could not be started.");
  const int pw = printer.width() - 1;
  const int ph = printer.height() - 1;
  const int cellWidth = pw / kSlitCount;
  const int cellHeight = ph / kPageRows;

  ChartView view;
  LayOutOffscreen(view, QSize(kCanvasWidth, kCanvasWidth * cellHeight / std::max(1, cellWidth)));
  for (int slot = 1; slot <= kPrintedSlots; ++slot) {
    for (int slit = 0; slit < kSlitCount; ++slit) {
      if (!GridBox(m, slit, slot).checked) continue;
      ShowScan(m, m.scanTable.at(slit, slot));
      view.Show(m.controls.Graph);
      const QRect target(QPoint(cellWidth * slit, cellHeight * slot),
                         QPoint(cellWidth * (slit + 1), cellHeight * (slot + 1)));
      DrawChart(view, painter, target);
    }
  }
  painter.end();
}

}  // namespace gc
