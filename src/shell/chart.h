#pragma once

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "shell/controls.h"

// Charts as data: title, axes and series with their points. The handlers fill them; the window
// draws them with Qt Charts.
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

struct Series {
  std::string name;   // the control's name, e.g. "Series1"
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

  Series& Get(const std::string& name);
  const Series& Get(const std::string& name) const;
};

}  // namespace gc
