#pragma once

#include <optional>
#include <utility>

#include "shell/scan_table.h"

// Counting noise widens a line's fitted width. The reader subtracts a scan's smallest count, and
// with noise on the dark floor the smallest count lies below the floor's mean: the scan sits on a
// pedestal. The flank lines, fitted to the counts between 20 % and 80 % of the peak, reach zero
// beyond the line's base by the pedestal over the flank slope on either side. The widening is
// therefore estimated per scan from its own counts: twice its pedestal over its flank slope, and
// the widening that the scan's asymmetry between its forward and backward runs adds.
namespace gc {

// Of the expected widening, this share is taken as unknown and common to every scan: the
// pedestal is read from the rows beyond the line, whose level a real floor need not keep.
inline constexpr double kWidthModelShare = 0.1;

struct WidthBias {
  bool available = false;
  double steps = 0;   // expected fitted minus true width, in steps
  double random = 0;  // the standard error of the pedestal's estimate, as a width, in steps
};

// The pedestal is the median of the rows beyond the fitted line's ends, its standard error
// their standard deviation over the square root of their number (times 1.25 for the median);
// the scan's asymmetry adds its own widening (below). `rows` is the scan's row count. None when
// the scan has no fit or fewer than three rows beyond its line.
WidthBias ScanWidthBias(const LineScan& scan, int rows);

// A scan that runs forward and then back (backlash) records the line a little apart on the two
// runs. Pooled, each flank holds two parallel segments offset along the steps, and the line
// through them is flatter than either: the width comes out wider. Each run fitted by itself is
// free of that, and has the same pedestal: the widening is the pooled width minus the mean of the
// two runs' widths, in steps, with a quarter of their difference as its uncertainty. None for a
// scan that does not turn or whose runs have fewer than kHalfRows rows or no fit.
inline constexpr int kHalfRows = 10;
std::optional<std::pair<double, double>> AsymmetryWidening(const LineScan& scan, int rows);

}  // namespace gc
