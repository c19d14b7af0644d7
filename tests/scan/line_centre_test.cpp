#include "scan/line_centre.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace gc {
namespace {

ScanRows Rows(const std::vector<int>& steps, const std::vector<double>& counts) {
  ScanRows r;
  r.n = static_cast<int>(steps.size());
  for (int i = 0; i < r.n; ++i) {
    r.step[i + 1] = steps[i];
    r.counts[i + 1] = counts[i];
  }
  return r;
}

// A triangle with apex 1000 at step 500 and a base from 400 to 600, sampled every 10 steps.
ScanRows SymmetricTriangle() {
  std::vector<int> s;
  std::vector<double> c;
  for (int step = 350; step <= 650; step += 10) {
    s.push_back(step);
    c.push_back(std::max(0.0, 1000.0 * (1 - std::abs(step - 500) / 100.0)));
  }
  return Rows(s, c);
}

TEST(FindLineCentre, SymmetricTriangleGivesApexBaseAndSlope) {
  LineScan rec;
  FindLineCentre(SymmetricTriangle(), rec);
  EXPECT_NEAR(rec.centre, 500, 1e-3);
  EXPECT_NEAR(rec.width, 200, 1e-3);
  EXPECT_NEAR(rec.fitSlope, 10, 1e-4);
  EXPECT_NEAR(rec.apexStep, 500, 1e-3);
  EXPECT_NEAR(rec.centroid, 500, 1e-3);
  EXPECT_NEAR(rec.lowSlope, 10, 1e-4);
  EXPECT_NEAR(rec.highSlope, -10, 1e-4);
}

TEST(FindLineCentre, PeakMovesOnCountsAboveTheWholeNumberPeak) {
  // 100.7 at step 120 sets the peak to 100; 100.3 at step 130 exceeds it and moves the peak.
  // Windows are 20..80 counts: the low flank holds 50 (step 110) alone, so its line is the
  // fallback line and the joint fit is not made.
  LineScan rec;
  FindLineCentre(Rows({100, 110, 120, 130, 140}, {10, 50, 100.7, 100.3, 40}), rec);
  EXPECT_EQ(rec.lowSlope, 1.0f);
  EXPECT_EQ(rec.lowIntercept, 0.0f);
  // The high flank (steps >= 130 in the window) holds only 40 at step 140.
  EXPECT_EQ(rec.highSlope, 1.0f);
  EXPECT_EQ(rec.centre, 1.0f);
  EXPECT_EQ(rec.width, 1000.0f);
}

TEST(FindLineCentre, WindowBoundsAreInclusive) {
  // Peak 100 at step 30; rows at exactly 20 and 80 counts belong to the flanks, 19 and 81 not.
  LineScan rec;
  FindLineCentre(Rows({0, 10, 20, 30, 40, 50, 60}, {19, 20, 80, 100, 80, 20, 19}), rec);
  // Both flanks have two rows (20 and 80): lines through them with slopes +-6 per step.
  EXPECT_NEAR(rec.lowSlope, 6, 1e-5);
  EXPECT_NEAR(rec.highSlope, -6, 1e-5);
  EXPECT_NEAR(rec.centre, 30, 1e-4);
}

TEST(FindLineCentre, FallbackValuesWhenNoJointFitCanBeMade) {
  struct Case {
    const char* what;
    ScanRows rows;
  } cases[] = {
      {"one flank row only", Rows({0, 10, 20, 30, 40}, {0, 50, 100, 0, 0})},
      {"flat scan of zeros", Rows({0, 10, 20, 30}, {0, 0, 0, 0})},
      // Low flank through the origin: counts 20 and 40 at steps 1 and 2 give intercept 0.
      {"flank line through the origin", Rows({1, 2, 3, 4, 5}, {20, 40, 50, 40, 20})},
  };
  for (auto& c : cases) {
    LineScan rec;
    FindLineCentre(c.rows, rec);
    EXPECT_EQ(rec.centre, 1.0f) << c.what;
    EXPECT_EQ(rec.width, 1000.0f) << c.what;
    EXPECT_EQ(rec.fitSlope, -1.0f) << c.what;
    EXPECT_EQ(rec.fitLowIntercept, 1.0f) << c.what;
    EXPECT_EQ(rec.fitHighIntercept, 1.0f) << c.what;
    EXPECT_EQ(rec.apexStep, 1.0f) << c.what;
    EXPECT_TRUE(std::isfinite(rec.centroid)) << c.what;
  }
}

TEST(FindLineCentre, ParallelFlanksAreRejectedNotInfinite) {
  // Both flanks rise with the same slope: the joint slope is undefined and the apex of the two
  // separate lines lies at infinity.
  LineScan rec;
  FindLineCentre(Rows({0, 10, 20, 30, 40, 50}, {20, 40, 100, 20, 40, 0}), rec);
  EXPECT_TRUE(std::isfinite(rec.centre));
  EXPECT_TRUE(std::isfinite(rec.width));
  EXPECT_TRUE(std::isfinite(rec.apexStep));
}

TEST(SolveNormalEquations, SolvesWithoutRowExchanges) {
  NormalMatrix A{};
  NormalVector b{};
  // 4x + y + z = 7, x + 3y + z = 8, x + y + 5z = 16  ->  x = 1, y = 2, z = 2.6 - ...
  A[1] = {0, 4, 1, 1};
  A[2] = {0, 1, 3, 1};
  A[3] = {0, 1, 1, 5};
  b = {0, 7, 8, 16};
  const NormalVector p = SolveNormalEquations(3, A, b);
  for (int k = 1; k <= 3; ++k) {
    double lhs = 0;
    for (int u = 1; u <= 3; ++u) lhs += A[k][u] * p[u];
    EXPECT_NEAR(lhs, b[k], 1e-12);
  }
}

}  // namespace
}  // namespace gc
