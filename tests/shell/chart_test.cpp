#include "shell/chart.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "shell/model.h"

namespace gc {
namespace {

// Every series the handlers name exists in the charts of a new model, each under its own
// control's name, and the comparison chart's series run from slit 0 to slit 5.
TEST(ChartSeries, EverySeriesIsFoundInTheModelsChartsUnderItsOwnName) {
  const Model m;
  const Controls& c = m.controls;
  const struct {
    const Chart& chart;
    SeriesId first, last;
  } charts[] = {
      {c.Graph, SeriesId::ForwardScan, SeriesId::Ratio},
      {c.Chart1, SeriesId::ResidualBySlit, SeriesId::ResidualBySlit},
      {c.Chart2, SeriesId::ResidualByLine, SeriesId::ResidualByLine},
      {c.Chart3, SeriesId::ResidualByStep, SeriesId::ResidualByStep},
      {c.Chart4, SeriesId::ResidualByWavelength, SeriesId::ResidualByWavelength},
      {c.Chart5, SeriesId::Slit0Difference, SeriesId::Slit5Difference},
  };
  std::set<std::string> names;
  for (const auto& chart : charts) {
    std::size_t count = 0;
    for (int id = static_cast<int>(chart.first); id <= static_cast<int>(chart.last);
         ++id, ++count) {
      const SeriesId series = static_cast<SeriesId>(id);
      EXPECT_EQ(chart.chart.Get(series).name, StoredName(series));
      names.insert(StoredName(series));
    }
    EXPECT_EQ(count, chart.chart.series.size());
  }
  EXPECT_EQ(names.size(), static_cast<std::size_t>(SeriesId::Slit5Difference) + 1);
  EXPECT_STREQ(StoredName(SeriesId::ForwardScan), "Series1");
  for (int slit = 0; slit < kSlitCount; ++slit)
    EXPECT_EQ(c.Chart5.Get(SlitDifferenceSeries(slit)).title, "Slit" + std::to_string(slit));
}

}  // namespace
}  // namespace gc
