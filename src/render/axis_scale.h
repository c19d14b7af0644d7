#pragma once

#include <string>

#include "shell/chart.h"

// The range and the labelled ticks of a chart's value axis, from the data and the axis's design.
namespace gc {

struct AxisScale {
  double lo = 0, hi = 1;
  double interval = 1;  // between labelled ticks
  int decimals = 0;     // of the labels
};

// The range over the data from `lo` to `hi` (none when `lo` > `hi`), padded on both sides by
// `padFraction` of its span, unless an end is fixed; a single value gets a small range around it.
// The interval is the designed increment or a round one; the decimals the format's, or as many as
// the interval needs.
AxisScale ScaleAxis(const Axis& a, double lo, double hi, double padFraction);

// The interval widened 2, 5, 10, ... fold until at most `maxTicks` labels fit over the range;
// a round interval instead whenever that leaves more than 50.
double ThinnedInterval(const AxisScale& scale, double maxTicks);

// A tick interval of 1, 2 or 5 times a power of ten giving about six intervals over the span.
double NiceInterval(double span);

}  // namespace gc
