#pragma once

#include <array>

#include "shell/scan_table.h"

// Locating the triangle of an emission line in one scan: the peak, the two flanks between 20 %
// and 80 % of the peak, a straight line through each flank, and a joint fit of both flanks with
// one common slope magnitude whose zero crossings give the line's centre and width.
namespace gc {

// Rows 1..n of a scan as the reader leaves them: integer steps and corrected counts.
struct ScanRows {
  int n = 0;
  std::array<int, kScanCapacity> step{};
  std::array<double, kScanCapacity> counts{};
};

// Fills centroid, the four flank-line fields, the joint-fit fields, centre, width and apexStep
// of `record`. When the joint fit cannot be made (a flank without a proper line, a flat scan, a
// slope of zero), stores the fallback values: centre 1, width 1000, fitSlope -1, the intercepts
// and apexStep 1, which make the file browser reject the scan.
void FindLineCentre(const ScanRows& rows, LineScan& record);

// Solves the n (up to 4) equations A p = b, 1-based, by elimination from the last unknown
// without row exchanges, then forward substitution.
using NormalMatrix = std::array<std::array<double, 5>, 5>;
using NormalVector = std::array<double, 5>;
NormalVector SolveNormalEquations(int n, NormalMatrix A, NormalVector b);

}  // namespace gc
