#pragma once

#include <string>

#include "shell/chart.h"

namespace gc {

// The points of the comparison chart `Chart5` as numbers, for scripts and spreadsheets: a header
// row `slit,wavelength_A,difference_steps`, then one row per point of every slit shown (slit 0
// only when its series is shown), slit by slit in the order of the steps 0 to 10000. Numbers
// in the shortest form that reads back to the same value; LF line ends.
std::string ComparisonCsv(const Chart& chart5);

}  // namespace gc
