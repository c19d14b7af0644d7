#pragma once

#include <vector>

#include "shell/chart.h"

namespace gc {

// Equality of chart data, to skip redrawing what did not change: of whole charts and of the
// points of one series.
bool SameChart(const Chart& a, const Chart& b);
bool SamePoints(const std::vector<ChartPoint>& a, const std::vector<ChartPoint>& b);

}  // namespace gc
