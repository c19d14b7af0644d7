#pragma once

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "shell/controls.h"

// Charts as data: title, axes and series with their points. The handlers fill them; the window
// draws them with QCustomPlot.
namespace gc {

struct ChartPoint {
  double x = 0;
  double y = 0;
  std::string label;
  Rgb colour;
};

struct ChartArrow {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  Rgb colour;
};

enum class SeriesKind { Line, Point, Arrow };
enum class LineStyle { Solid, Dashed };

// The series of the model's charts. Each is stored under its control's name (StoredName), so
// that a misspelt series is a compile error rather than a failed look-up at run time.
enum class SeriesId {
  // Graph, the scan page.
  ForwardScan,
  BackwardScan,
  CentreMark,
  LowFlank,
  HighFlank,
  HalfWidth,    // the arrows across the full width at half maximum
  SpareGreen,   // drawn empty
  SpareYellow,  // drawn empty
  SpareTeal,    // drawn empty
  Ratio,        // down/up on the right axis
  // Chart1 to Chart4, the residuals of the last fit.
  ResidualBySlit,
  ResidualByLine,
  ResidualByStep,
  ResidualByWavelength,
  // Chart5, the difference of two dispersion-constants files per slit.
  Slit0Difference,
  Slit1Difference,
  Slit2Difference,
  Slit3Difference,
  Slit4Difference,
  Slit5Difference,
};

// The control's name a series is stored under, e.g. "Series1" for the forward scan.
const char* StoredName(SeriesId id);
// The series of Chart5 that shows the difference of slit 0 to 5.
SeriesId SlitDifferenceSeries(int slit);

struct Series {
  std::string name;   // the control's name (StoredName), or a drawing's own name
  std::string title;  // legend title; empty means no legend entry
  SeriesKind kind = SeriesKind::Line;
  Rgb colour;
  int penWidth = 1;
  LineStyle style = LineStyle::Solid;
  bool visible = true;
  bool showMarks = false;  // point labels drawn beside the points
  bool rightAxis = false;  // drawn against the right axis instead of the left
  std::vector<ChartPoint> points;
  std::vector<ChartArrow> arrows;

  void Clear() {
    points.clear();
    arrows.clear();
  }
  // Adds a point; a point without a finite position (a division by zero upstream) is left out
  // so that no chart ever draws an infinite or undefined value.
  void Add(double x, double y, Rgb c, std::string label = {}) {
    if (std::isfinite(x) && std::isfinite(y)) points.push_back({x, y, std::move(label), c});
  }
};

struct Axis {
  std::string title;
  std::string format;  // picture format of the values, e.g. "###0"
  double increment = 0;
  int minorTicks = 0;
  bool visible = true;
  bool grid = true;
  int labelFontSize = 8;
  // Automatic range unless a fixed end is given.
  std::optional<double> fixedMin;
  std::optional<double> fixedMax;
};

struct Chart {
  std::string title;
  int titleFontSize = 8;
  Axis bottom;
  Axis left;
  Axis right;
  std::vector<Series> series;

  Series& Get(SeriesId id);
  const Series& Get(SeriesId id) const;
};

}  // namespace gc
