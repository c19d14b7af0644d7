/*
 * Works out a chart's value-axis range, tick interval and label decimals. ScaleAxis pads or
 * replaces the data range, applies any fixed ends and widens a range that has collapsed. It takes
 * the interval from NiceInterval when the axis has no increment of its own. ThinnedInterval later
 * widens that interval when the labels would crowd.
 */
#include "render/axis_scale.h"

#include <algorithm>
#include <cmath>

namespace gc {

namespace {

// Decimals of a picture format such as "###0" or "##0.00"; -1 when there is no picture.
int PictureDecimals(const std::string& picture) {
  // -1 tells ScaleAxis to derive the decimals from the interval instead.
  if (picture.empty()) return -1;
  const auto dot = picture.find('.');
  return dot == std::string::npos ? 0 : static_cast<int>(picture.size() - dot - 1);
}

}  // namespace

double NiceInterval(double span) {
  const double raw = span / 6;
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  const double norm = raw / magnitude;
  // For example, a span of 37 gives raw 6.17, magnitude 1 and norm 6.17, which is below 7, so the
  // interval is 5.
  const double nice = norm < 1.5 ? 1 : norm < 3 ? 2 : norm < 7 ? 5 : 10;
  return nice * magnitude;
}

AxisScale ScaleAxis(const Axis& a, double lo, double hi, double padFraction) {
  if (lo > hi) {
    lo = 0;
    hi = 1;
  } else if (padFraction > 0) {
    const double pad = (hi - lo) * padFraction;
    lo -= pad;
    hi += pad;
  }
  if (a.fixedMin) lo = *a.fixedMin;
  if (a.fixedMax) hi = *a.fixedMax;
  // A range narrower than a billionth of its upper end (or of 1, if larger) counts as empty; the
  // negated test also catches NaN.
  if (!(hi - lo > 1e-9 * std::max(1.0, std::abs(hi)))) {
    // A single value (or a fixed end below the data): open a small range around it.
    if (a.fixedMax && !a.fixedMin) {
      lo = hi - std::max(1.0, std::abs(hi) * 0.1);
    } else if (a.fixedMin && !a.fixedMax) {
      hi = lo + std::max(1.0, std::abs(lo) * 0.1);
    } else {
      const double half = std::max(1.0, std::abs(lo) * 0.01);
      lo -= half;
      hi += half;
    }
  }
  AxisScale scale;
  scale.lo = lo;
  scale.hi = hi;
  scale.interval = a.increment > 0 ? a.increment : NiceInterval(hi - lo);
  scale.decimals = PictureDecimals(a.format);
  if (scale.decimals < 0)
    scale.decimals =
        scale.interval >= 1 ? 0 : static_cast<int>(std::ceil(-std::log10(scale.interval) - 1e-9));
  return scale;
}

double ThinnedInterval(const AxisScale& scale, double maxTicks) {
  static constexpr double kWider[] = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000};
  const double span = scale.hi - scale.lo;
  double interval = scale.interval;
  for (double k : kWider) {
    interval = scale.interval * k;
    if (span / interval <= maxTicks) break;
  }
  // If the loop ran out without a break, interval is 1000 times the original; when even that
  // leaves more than 50 labels, a round interval for the whole span is used instead.
  if (span / interval > 50) interval = NiceInterval(span);
  return interval;
}

}  // namespace gc
