#include "uncertainty/width_bias.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "scan/line_centre.h"

namespace gc {

namespace {

// The fitted triangle's counts above the level at a step.
double Triangle(const LineScan& scan, double step) {
  const double half = 0.5 * scan.width;
  const double peak = std::fabs(static_cast<double>(scan.fitSlope)) * half;
  return std::max(0.0, peak * (1.0 - std::fabs(step - scan.centre) / half));
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
  return v[v.size() / 2];
}

}  // namespace

WidthBias ScanWidthBias(const LineScan& scan, int rows, std::uint64_t seed) {
  WidthBias bias;
  if (rows < 8 || !(scan.width > 0) || scan.width >= 999 || !(std::fabs(scan.fitSlope) > 0))
    return bias;
  const double half = 0.5 * scan.width;
  const double peak = std::fabs(static_cast<double>(scan.fitSlope)) * half;
  // The level beyond the line and the noise scale on the flanks (20 % to 80 % of the peak).
  std::vector<double> outside, ratios;
  for (int i = 1; i <= rows; ++i)
    if (std::fabs(scan.step[i] - scan.centre) > half) outside.push_back(scan.counts[i]);
  const double level = Median(outside);
  for (int i = 1; i <= rows; ++i) {
    const double t = Triangle(scan, scan.step[i]);
    if (t < 0.2 * peak || t > 0.8 * peak) continue;
    const double mean = std::max(level, t);
    const double r = scan.counts[i] - mean;
    ratios.push_back(r * r / std::max(mean, 1.0));
  }
  if (ratios.size() < 2) return bias;
  // The median of chi-square(1) is 0.455: the ratio's median over it estimates q.
  const double q = std::max(Median(ratios) / 0.455, 1e-6);

  std::mt19937_64 rng(seed);
  std::normal_distribution<double> normal(0.0, 1.0);
  ScanRows copy;
  copy.n = rows;
  double sum = 0, squares = 0;
  int made = 0;
  for (int b = 0; b < kWidthReplicas; ++b) {
    double minimum = 1e300;
    for (int i = 1; i <= rows; ++i) {
      copy.step[i] = static_cast<int>(scan.step[i]);
      // The flank lines reach zero where the triangle ends: the level holds beyond them.
      const double mean = std::max(level, Triangle(scan, scan.step[i]));
      copy.counts[i] = std::max(0.0, mean + std::sqrt(q * std::max(mean, 1.0)) * normal(rng));
      minimum = std::min(minimum, copy.counts[i]);
    }
    for (int i = 1; i <= rows; ++i) copy.counts[i] -= minimum;
    LineScan fitted;
    FindLineCentre(copy, fitted);
    if (!(fitted.width > 0) || fitted.width >= 999) continue;
    const double w = fitted.width - scan.width;
    sum += w;
    squares += w * w;
    ++made;
  }
  if (made < kWidthReplicas / 2) return bias;
  bias.available = true;
  bias.steps = sum / made;
  const double spread = made > 1 ? std::sqrt(std::max(0.0, (squares - sum * sum / made) / (made - 1))) : 0;
  bias.u = std::hypot(spread / std::sqrt(double(made)), 0.5 * bias.steps);
  return bias;
}

}  // namespace gc
