#pragma once

#include <compare>
#include <optional>
#include <string>

// The day a scan was made, as its file's name carries it.
namespace gc {

// A day of a scan: the year and its day number 1 to 366.
struct ScanDay {
  int year = 0;
  int dayOfYear = 0;
  auto operator<=>(const ScanDay&) const = default;
};

// The scan day that a scan file's name carries: the day in the three characters and the year in
// the two before the extension ("W1010619.185": day 106 of 2019; two-digit years 70 to 99 are
// 1970 to 1999). Nothing when the name does not have that form.
std::optional<ScanDay> ScanDayOfName(const std::string& name);
// "2019-04-16".
std::string IsoDate(ScanDay day);

}  // namespace gc
