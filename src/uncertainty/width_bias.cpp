#include "uncertainty/width_bias.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "scan/line_centre.h"

namespace gc {

namespace {

// The width a run of rows gives when fitted by itself, as the reader fits a scan.
double HalfWidth(const LineScan& scan, int first, int last) {
  ScanRows half;
  half.n = last - first + 1;
  for (int i = first; i <= last; ++i) {
    half.step[i - first + 1] = static_cast<int>(scan.step[i]);
    half.counts[i - first + 1] = scan.counts[i];
  }
  LineScan fitted;
  FindLineCentre(half, fitted);
  return fitted.width > 0 && fitted.width < 999 ? fitted.width : NAN;
}

}  // namespace

std::optional<std::pair<double, double>> AsymmetryWidening(const LineScan& scan, int rows) {
  int turn = 0;  // the last row before the steps run back
  for (int i = 1; i < rows && i + 1 < kScanCapacity && turn == 0; ++i)
    if (scan.step[i + 1] < scan.step[i]) turn = i;
  if (turn < kHalfRows || rows - turn < kHalfRows) return std::nullopt;
  const double forward = HalfWidth(scan, 1, turn), backward = HalfWidth(scan, turn + 1, rows);
  if (!std::isfinite(forward) || !std::isfinite(backward)) return std::nullopt;
  // The pooled and the two runs' fits share their rows, so their noise largely cancels in the
  // widening; a quarter of the runs' difference stands for what is left.
  return std::pair{scan.width - 0.5 * (forward + backward), 0.25 * std::fabs(forward - backward)};
}

WidthBias ScanWidthBias(const LineScan& scan, int rows) {
  WidthBias bias;
  const double slope = std::fabs(static_cast<double>(scan.fitSlope));
  if (!(scan.width > 0) || scan.width >= 999 || !(slope > 0)) return bias;
  const double half = 0.5 * scan.width;
  std::vector<double> outside;
  for (int i = 1; i <= rows && i < kScanCapacity; ++i)
    if (std::fabs(scan.step[i] - scan.centre) > half) outside.push_back(scan.counts[i]);
  const std::size_t n = outside.size();
  if (n < 3) return bias;
  std::vector<double> sorted = outside;
  std::nth_element(sorted.begin(), sorted.begin() + n / 2, sorted.end());
  const double pedestal = sorted[n / 2];
  double mean = 0, squares = 0;
  for (double c : outside) mean += c / n;
  for (double c : outside) squares += (c - mean) * (c - mean);
  const double error = 1.25 * std::sqrt(squares / (n - 1) / n);
  bias.available = true;
  bias.steps = 2 * pedestal / slope;
  bias.random = 2 * error / slope;
  if (const auto asymmetry = AsymmetryWidening(scan, rows)) {
    bias.steps += asymmetry->first;
    bias.random = std::hypot(bias.random, asymmetry->second);
  }
  return bias;
}

}  // namespace gc
