#include "report/calibration_summary.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace gc {
namespace {

// The scan days come from the stored scans' names: day and year after the line number and the
// slit digit, one character later for a two-digit line number.
TEST(ScanDaysTest, ReadFromTheStoredNames) {
  struct Case {
    std::vector<std::string> names;
    std::string days;
  };
  const Case cases[] = {
      {{"W1010619.185"}, "106 of 2019"},
      {{"W1010619.185", "W11410819.185", "w2210619.185"}, "106, 108 of 2019"},
      {{"W3036598.017", "W3000101.017"}, "365 of 1998; 001 of 2001"},
      // Names that carry no day in their place are left out.
      {{"wabc.185", "W10106XY.185", "W1.1"}, ""},
  };
  for (const Case& c : cases) {
    auto m = std::make_unique<Model>();
    int slot = 1;
    for (const std::string& name : c.names) {
      m->scanTable.at(0, slot).wavelength = 3000;
      m->fileNames[0][slot++] = name;
    }
    // A name left in an emptied cell does not count.
    m->fileNames[1][1] = "W1110720.185";
    EXPECT_EQ(ScanDays(*m), c.days) << c.names.front();
  }
}

}  // namespace
}  // namespace gc
