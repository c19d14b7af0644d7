#pragma once

#include "shell/scan_table.h"

// Counting noise widens a line's fitted width. The reader subtracts a scan's smallest count, and
// with noise on the dark floor the smallest count lies below the floor's mean: the scan sits on a
// pedestal. The flank lines, fitted to the counts between 20 % and 80 % of the peak, reach zero
// beyond the line's base by the pedestal over the flank slope on either side. The widening is
// therefore estimated per scan from its own counts: twice its pedestal over its flank slope.
namespace gc {

// Of the expected widening, this share is taken as unknown and common to every scan: the
// pedestal is read from the rows beyond the line, whose level a real floor need not keep.
inline constexpr double kWidthModelShare = 0.25;

struct WidthBias {
  bool available = false;
  double steps = 0;   // expected fitted minus true width, in steps
  double random = 0;  // the standard error of the pedestal's estimate, as a width, in steps
};

// The pedestal is the median of the rows beyond the fitted line's ends, its standard error
// their standard deviation over the square root of their number (times 1.25 for the median);
// `rows` is the scan's row count. None when the scan has no fit or fewer than three rows beyond
// its line.
WidthBias ScanWidthBias(const LineScan& scan, int rows);

}  // namespace gc
