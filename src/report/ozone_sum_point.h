#pragma once

#include <limits>
#include <string>

namespace gc {

// One test of a campaign on the chart of ozone sums against the date.
struct OzoneSumPoint {
  std::string instrument;
  int year = 0;
  int dayOfYear = 0;  // the day of the test's first scan
  double ozoneSum = 0;
  double uncertainty = std::numeric_limits<double>::quiet_NaN();  // error bar when finite
};

}  // namespace gc
