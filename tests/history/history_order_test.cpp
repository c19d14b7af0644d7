/*
 * Checks that GroupByInstrument splits listed tests into per-instrument groups of indices into the
 * input list, and that DecimalYear turns a test's first scan day into a fractional year.
 */
#include "history/history_order.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gc {
namespace {

HistoryTest Listed(const std::string& directory, const std::string& instrument,
                   std::optional<ScanDay> day) {
  HistoryTest t;
  t.directory = directory;
  // rfind gives npos when there is no slash, and npos + 1 wraps to 0, so a bare name such as "t"
  // becomes its own folder.
  t.folder = directory.substr(directory.rfind('/') + 1);
  t.instrument = instrument;
  t.firstDay = day;
  return t;
}

// Two instruments interleaved in the list: each group by date, ties by folder name, undated
// tests last; instruments in numeric order.
TEST(HistoryOrder, GroupsInterleavedInstrumentsAndOrdersByDateThenFolder) {
  const std::vector<HistoryTest> tests{
      Listed("a/t185_c", "185", ScanDay{2021, 10}),   // 0
      Listed("a/t99_x", "99", ScanDay{2019, 5}),      // 1
      Listed("b/t185_b", "185", ScanDay{2019, 200}),  // 2
      Listed("a/t185_z", "185", std::nullopt),        // 3
      Listed("z/t185_a", "185", ScanDay{2021, 10}),   // 4: same day as 0, earlier folder name
      Listed("a/t99_y", "99", ScanDay{2018, 300}),    // 5
  };
  const std::vector<InstrumentTests> groups = GroupByInstrument(tests);
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].instrument, "99");
  // Instrument 99: index 5, of 2018, comes before index 1, of 2019.
  EXPECT_EQ(groups[0].tests, (std::vector<std::size_t>{5, 1}));
  EXPECT_EQ(groups[1].instrument, "185");
  // Index 2 of 2019 comes first. Indices 4 and 0 share a day, and folder t185_a sorts before
  // t185_c. Undated index 3 comes last.
  EXPECT_EQ(groups[1].tests, (std::vector<std::size_t>{2, 4, 0, 3}));
}

TEST(HistoryOrder, DecimalYearIsTheMiddleOfTheFirstScanDay) {
  HistoryTest t = Listed("t", "1", ScanDay{2020, 1});
  // Day 1 of leap year 2020 is 0.5 days into a year of 366.
  EXPECT_DOUBLE_EQ(*DecimalYear(t), 2020 + 0.5 / 366);
  t.firstDay = ScanDay{2019, 365};
  // Day 365 of 2019 is 364.5 days into a year of 365.
  EXPECT_DOUBLE_EQ(*DecimalYear(t), 2019 + 364.5 / 365);
  t.firstDay.reset();
  EXPECT_FALSE(DecimalYear(t));
}

}  // namespace
}  // namespace gc
