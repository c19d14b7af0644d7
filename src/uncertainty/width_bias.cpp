#include "uncertainty/width_bias.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace gc {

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
  return bias;
}

}  // namespace gc
