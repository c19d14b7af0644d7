#pragma once

#include <QSize>
#include <QtGlobal>
#include <algorithm>
#include <cstddef>
#include <limits>
#include <vector>

#include "render/chart_equality.h"
#include "shell/chart.h"

QT_BEGIN_NAMESPACE
class QChart;
class QChartView;
class QValueAxis;
class QXYSeries;
QT_END_NAMESPACE

namespace gc {

class ChartDecorations;

// Turns a chart of the model (shell/chart.h) into a Qt chart: line and point series, arrows with
// heads, point marks, axis titles, formats and increments, fixed or automatic ranges. Showing the
// same data again costs nothing; new data updates the existing series in place. A point series
// drawn dashed is drawn hollow. The scene draws on a chart it does not own (a view's); the window
// adds the mouse and the menu, pictures and pages draw it as it is.
class ChartScene {
 public:
  // Gives `chart` the program's look: white and square, small margins, the legend on top.
  explicit ChartScene(QChart* chart);

  // Shows the data on a view of `viewSize` pixels.
  void Draw(const Chart& data, QSize viewSize);
  // Ranges, ticks and labels of the three axes for the data shown and a view of `viewSize`
  // pixels; nothing before the first data.
  void FitAxes(QSize viewSize);

  bool Built() const { return built_; }
  // The chart's data as last drawn.
  const Chart& Shown() const { return shown_; }
  // A series on the bottom and left axes, for mapping values to positions; null when none.
  QXYSeries* Anchor() const { return anchor_; }
  // The drawn series of the data's series `i`: null for arrow series and past the end.
  QXYSeries* SeriesOf(std::size_t i) const { return i < series_.size() ? series_[i] : nullptr; }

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

  QChart* chart_;
  Chart shown_;
  Extent x_, y_, yRight_;
  double pad_ = 0;
  bool built_ = false;
  QValueAxis* bottom_ = nullptr;
  QValueAxis* left_ = nullptr;
  QValueAxis* right_ = nullptr;
  std::vector<QXYSeries*> series_;  // parallel to the chart's series; null for arrow series
  QXYSeries* anchor_ = nullptr;
  ChartDecorations* decorations_ = nullptr;
};

// The settings of a chart view that show on its pictures: smooth lines, no frame, white.
void StyleChartView(QChartView& view);

}  // namespace gc
