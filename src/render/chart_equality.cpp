/*
 * Compares chart data field by field, so that a caller can tell an unchanged chart or series from
 * a changed one. SameChart checks the title, the three axes and the series in order, and each
 * series goes through SameSeries, which checks its points with SamePoints and its arrows with
 * SameArrows. Doubles are compared with ==, so a NaN anywhere makes two charts differ.
 */
#include "render/chart_equality.h"

#include <algorithm>
#include <vector>

namespace gc {

namespace {

bool SameAxis(const Axis& a, const Axis& b) {
  return a.title == b.title && a.format == b.format && a.increment == b.increment &&
         a.minorTicks == b.minorTicks && a.visible == b.visible && a.grid == b.grid &&
         a.labelFontSize == b.labelFontSize && a.fixedMin == b.fixedMin && a.fixedMax == b.fixedMax;
}

bool SameArrows(const std::vector<ChartArrow>& a, const std::vector<ChartArrow>& b) {
  // The four-iterator std::equal returns false when the lengths differ and true for two empty
  // lists.
  return std::equal(
      a.begin(), a.end(), b.begin(), b.end(), [](const ChartArrow& p, const ChartArrow& q) {
        return p.x0 == q.x0 && p.y0 == q.y0 && p.x1 == q.x1 && p.y1 == q.y1 && p.colour == q.colour;
      });
}

bool SameSeries(const Series& a, const Series& b) {
  return a.name == b.name && a.title == b.title && a.kind == b.kind && a.colour == b.colour &&
         a.penWidth == b.penWidth && a.style == b.style && a.visible == b.visible &&
         a.showMarks == b.showMarks && a.rightAxis == b.rightAxis &&
         SamePoints(a.points, b.points) && SameArrows(a.arrows, b.arrows);
}

}  // namespace

bool SamePoints(const std::vector<ChartPoint>& a, const std::vector<ChartPoint>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const ChartPoint& p, const ChartPoint& q) {
                      // An equal position is not enough: a point whose label or colour changed
                      // also counts as different.
                      return p.x == q.x && p.y == q.y && p.label == q.label && p.colour == q.colour;
                    });
}

bool SameChart(const Chart& a, const Chart& b) {
  // Series are matched by position, so the same series in another order make the charts differ.
  return a.title == b.title && a.titleFontSize == b.titleFontSize && SameAxis(a.bottom, b.bottom) &&
         SameAxis(a.left, b.left) && SameAxis(a.right, b.right) &&
         std::equal(a.series.begin(), a.series.end(), b.series.begin(), b.series.end(), SameSeries);
}

}  // namespace gc
