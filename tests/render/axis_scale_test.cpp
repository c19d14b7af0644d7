#include "render/axis_scale.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace gc {
namespace {

constexpr double kNone = std::numeric_limits<double>::infinity();

// The range of an axis: the data's extent padded, fixed ends taking over, and a small range
// opened around a single value or a fixed end that leaves no span.
TEST(AxisScaleTest, RangeFromTheDataAndTheFixedEnds) {
  struct Case {
    const char* what;
    double lo, hi, pad;
    std::optional<double> fixedMin, fixedMax;
    double wantLo, wantHi;
  };
  const Case cases[] = {
      {"no data", kNone, -kNone, 0.06, {}, {}, 0, 1},
      {"padded", 10, 20, 0.1, {}, {}, 9, 21},
      {"unpadded", 10, 20, 0, {}, {}, 10, 20},
      {"fixed ends win over the padding", 10, 20, 0.1, 0, 30, 0, 30},
      {"single value", 500, 500, 0.06, {}, {}, 495, 505},
      {"single small value", 0.2, 0.2, 0, {}, {}, -0.8, 1.2},
      {"fixed maximum below the data", 10, 20, 0, {}, 5, 4, 5},
      {"fixed minimum above the data", 10, 20, 0, 30, {}, 30, 33},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Axis a;
    a.fixedMin = c.fixedMin;
    a.fixedMax = c.fixedMax;
    const AxisScale s = ScaleAxis(a, c.lo, c.hi, c.pad);
    EXPECT_NEAR(s.lo, c.wantLo, 1e-9);
    EXPECT_NEAR(s.hi, c.wantHi, 1e-9);
  }
}

// The interval: the designed increment, else a round one; the labels' decimals from the format,
// else as many as the interval needs; widened until the labels fit.
TEST(AxisScaleTest, IntervalDecimalsAndThinning) {
  Axis a;
  AxisScale s = ScaleAxis(a, 0, 0.3, 0);
  EXPECT_DOUBLE_EQ(s.interval, 0.05);
  EXPECT_EQ(s.decimals, 2);
  a.format = "##0.0";
  a.increment = 0.2;
  s = ScaleAxis(a, 0, 0.3, 0);
  EXPECT_DOUBLE_EQ(s.interval, 0.2);
  EXPECT_EQ(s.decimals, 1);

  a = Axis();
  a.increment = 1;
  s = ScaleAxis(a, 0, 30, 0);
  EXPECT_EQ(s.decimals, 0);
  EXPECT_DOUBLE_EQ(ThinnedInterval(s, 40), 1);
  EXPECT_DOUBLE_EQ(ThinnedInterval(s, 8), 5);  // 30 / 2 is still too many, 30 / 5 fits
  s = ScaleAxis(a, 2900, 3400, 0);
  EXPECT_DOUBLE_EQ(ThinnedInterval(s, 10), 50);
  // More than 50 labels are never drawn, however many would fit: a round interval instead.
  EXPECT_DOUBLE_EQ(ThinnedInterval(s, 600), 100);
  a.increment = 0.001;
  EXPECT_DOUBLE_EQ(ThinnedInterval(ScaleAxis(a, 0, 1000, 0), 8), 200);
}

}  // namespace
}  // namespace gc
