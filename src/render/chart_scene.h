#pragma once

#include <QFont>
#include <QPointF>
#include <QSize>
#include <QtGlobal>
#include <algorithm>
#include <cstddef>
#include <limits>
#include <vector>

#include "render/chart_equality.h"
#include "shell/chart.h"

class QCustomPlot;
class QCPAxis;
class QCPCurve;
class QCPTextElement;
class QPaintDevice;

namespace gc {

// A font of `points` points given in pixels of `canvas` (at its own resolution): the same size
// on screen, and a size that scales with the chart when its canvas is drawn onto paper, where a
// size in points would be taken at the printer's resolution.
QFont FontInPixels(QFont font, double points, const QPaintDevice& canvas);
// Every font of the plot (its own, its axes', its legend's and its text elements') so given.
void SizeFontsInPixels(QCustomPlot& plot);

// Draws a chart of the model (shell/chart.h) on a QCustomPlot: line and point series, arrows with
// heads, point marks, axis titles, formats and increments, fixed or automatic ranges, a legend
// above the plot naming the curves drawn. Showing the same data again costs nothing; new data
// updates the existing curves in place. A point series drawn dashed is drawn hollow. The scene
// draws on a plot it does not own (a view's); the window adds the mouse and the menu, pictures
// and pages draw it as it is. Line series keep the order of their points, as the data gives it.
class ChartScene {
 public:
  // Gives `plot` the program's look: white, small margins, the legend on top, numbers written
  // with a decimal point whatever the desktop's language.
  explicit ChartScene(QCustomPlot* plot);

  // Shows the data on a view of `viewSize` pixels.
  void Draw(const Chart& data, QSize viewSize);
  // Ranges, ticks and labels of the three axes for the data shown and a view of `viewSize`
  // pixels; nothing before the first data.
  void FitAxes(QSize viewSize);
  // Labelled ticks for the ranges the axes have now (after a zoom or a pan), thinned so that
  // their labels fit a view of `viewSize` pixels.
  void RetickAxes(QSize viewSize);

  // The axis titles in this size (points) rather than the plot's own; a size of 0 goes back to it.
  void SetAxisTitleSize(double points) { axisTitleSize_ = points; }
  // Without a legend, whatever the series' titles (the cells of a printed page).
  void SetLegendShown(bool shown) { legendShown_ = shown; }
  // A vertical axis title longer than the plot is high is drawn smaller, down to 6 points,
  // rather than cut short. True when a font changed (the layout is then out of date).
  bool FitVerticalAxisTitles();

  bool Built() const { return built_; }
  // The chart's data as last drawn.
  const Chart& Shown() const { return shown_; }
  // The drawn curve of the data's series `i`: null for arrow series and past the end.
  QCPCurve* SeriesOf(std::size_t i) const { return i < series_.size() ? series_[i] : nullptr; }
  // The position in the plot's pixels of a value against the bottom axis and the left (or
  // right) axis.
  QPointF PixelOf(double x, double y, bool rightAxis = false) const;
  // The titles of the legend's entries, in order.
  std::vector<std::string> LegendEntries() const;

 private:
  // The extent of the values drawn against one axis.
  struct Extent {
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    void Take(double v) {
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    bool Empty() const { return lo > hi; }
  };

  void Build(const Chart& data);
  void DrawDecorations(const Chart& data);
  void ApplyTitleFonts();

  QCustomPlot* plot_;
  QCPTextElement* title_ = nullptr;
  Chart shown_;
  Extent x_, y_, yRight_;
  double pad_ = 0;
  bool built_ = false;
  double axisTitleSize_ = 0;
  double plotFontSize_ = 9;  // points of the plot's own font, before any fitting
  bool legendShown_ = true;
  std::vector<QCPCurve*> series_;  // parallel to the chart's series; null for arrow series
};

}  // namespace gc
