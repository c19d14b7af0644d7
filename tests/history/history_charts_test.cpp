/*
 * Checks the two instrument-history charts built from a hand-made history. The ozone chart walks
 * the tests in the order of the history's index list, drops tests without a sum or date, and draws
 * each uncertainty as its own two-point bar series. The wavelength chart subtracts each slit's
 * earliest scale value.
 */
#include "history/history_charts.h"

#include <gtest/gtest.h>

#include <vector>

namespace gc {
namespace {

// Dated mid-year; the sum's u may be left empty.
HistoryTest Evaluated(int year, double ozone, std::optional<double> u) {
  HistoryTest t;
  t.folder = "t" + std::to_string(year);
  t.firstDay = ScanDay{year, 183};
  t.figures.emplace();
  t.figures->ozone.value = ozone;
  t.figures->ozone.u = u;
  return t;
}

// The ozone sums with their bars, tests without a date or a sum left out; the wavelength change
// from the earliest test.
TEST(HistoryCharts, OzoneSumsWithBarsAndWavelengthChangesFromTheFirstTest) {
  std::vector<HistoryTest> tests{Evaluated(2019, 0.335, 0.0003), Evaluated(2021, 0.334, {}),
                                 Evaluated(2020, 0.336, 0.0004), HistoryTest{}};
  tests[3].folder = "undated";
  InstrumentHistory h;
  h.instrument = "185";
  // Visits 2019, 2020, 2021, then the undated test.
  h.tests = {0, 2, 1, 3};
  h.commonStep = 2807;
  for (int k = 0; k < 3; ++k) {
    DriftPoint p{2019.5 + k, {}, {}};
    for (int s = 0; s < kSlitCount; ++s) p.wavelength[s] = 3000 + 30 * s + 0.01 * k * s;
    h.scale.push_back(p);
  }

  const Chart sums = OzoneSumHistoryChart(tests, h);
  ASSERT_EQ(sums.series.size(), 3u);  // the points and two bars
  ASSERT_EQ(sums.series[0].points.size(), 3u);
  EXPECT_EQ(sums.series[0].points[1].label, "t2020");
  EXPECT_DOUBLE_EQ(sums.series[0].points[1].y, 0.336);
  // The 2020 bar spans value ± u. The 2021 sum has no u and gets no bar.
  EXPECT_DOUBLE_EQ(sums.series[2].points[0].y, 0.336 - 0.0004);
  EXPECT_DOUBLE_EQ(sums.series[2].points[1].y, 0.336 + 0.0004);
  EXPECT_EQ(sums.series[1].title, "");

  const Chart change = WavelengthChangeChart(h);
  EXPECT_EQ(change.title, "Instrument 185: wavelength change at step 2807");
  ASSERT_EQ(change.series.size(), 6u);
  for (int s = 0; s < kSlitCount; ++s) {
    ASSERT_EQ(change.series[s].points.size(), 3u);
    EXPECT_DOUBLE_EQ(change.series[s].points[0].y, 0);
    // At k = 2, slit s has moved by 0.01 · 2 · s from k = 0.
    EXPECT_NEAR(change.series[s].points[2].y, 0.02 * s, 1e-9);
  }
}

}  // namespace
}  // namespace gc
