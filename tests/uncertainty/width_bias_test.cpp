#include "uncertainty/width_bias.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "scan/line_centre.h"

namespace gc {
namespace {

constexpr double kHalfBase = 80;  // steps
constexpr double kPeak = 5000;

// A noise-free scan of 31 rows forward and 31 back, 10 steps apart: a triangle of half base
// kHalfBase on a pedestal, centred at 1000 - shift / 2 on the way forward and 1000 + shift / 2
// on the way back, fitted as the reader fits it.
LineScan Scan(double pedestal, double shift) {
  ScanRows rows;
  rows.n = 62;
  for (int i = 1; i <= rows.n; ++i) {
    const bool forward = i <= 31;
    rows.step[i] = 850 + 10 * (forward ? i - 1 : 62 - i);
    const double centre = 1000 + (forward ? -0.5 : 0.5) * shift;
    rows.counts[i] =
        pedestal + std::max(0.0, kPeak * (1 - std::fabs(rows.step[i] - centre) / kHalfBase));
  }
  LineScan scan;
  FindLineCentre(rows, scan);
  for (int i = 1; i <= rows.n; ++i) {
    scan.step[i] = static_cast<float>(rows.step[i]);
    scan.counts[i] = static_cast<float>(rows.counts[i]);
  }
  return scan;
}

// The widening the reader's fit shows on a pedestal and on an asymmetric scan is what the
// estimate finds: twice the pedestal over the flank slope, and the pooled width minus the mean of
// the forward and backward runs' widths.
TEST(WidthBias, PedestalAndAsymmetryWidenAsTheFitShows) {
  const LineScan plain = Scan(0, 0);
  EXPECT_NEAR(plain.width, 2 * kHalfBase, 0.5);
  const WidthBias none = ScanWidthBias(plain, 62);
  ASSERT_TRUE(none.available);
  EXPECT_NEAR(none.steps, 0, 0.2);

  const LineScan raised = Scan(100, 0);
  const WidthBias pedestal = ScanWidthBias(raised, 62);
  ASSERT_TRUE(pedestal.available);
  EXPECT_NEAR(pedestal.steps, 2 * 100 / (kPeak / kHalfBase), 0.2);
  EXPECT_NEAR(raised.width - plain.width, pedestal.steps, 0.5);

  const LineScan asymmetric = Scan(0, 6);
  const auto widening = AsymmetryWidening(asymmetric, 62);
  ASSERT_TRUE(widening);
  EXPECT_GT(widening->first, 0.5);
  EXPECT_NEAR(asymmetric.width - plain.width, widening->first, 0.5);
  EXPECT_NEAR(ScanWidthBias(asymmetric, 62).steps, widening->first, 0.2);
}

}  // namespace
}  // namespace gc
