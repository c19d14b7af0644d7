#pragma once

#include <optional>
#include <string>
#include <vector>

#include "shell/model.h"

// Facts of the test in hand that its stored scans tell together: the ZERO and cal step their
// trailers give, and the temperatures they were taken at.
namespace gc {

// A ZERO and cal step pair as trailers give it, and the stored scans that give it.
struct TrailerSteps {
  int zero = 0, calStep = 0;
  int scans = 0;
  bool operator==(const TrailerSteps& o) const { return zero == o.zero && calStep == o.calStep; }
};

// The pair that most stored scans' trailers give (on a tie, the one of the scan first in the
// table's order); nothing when no stored scan's trailer gives both.
std::optional<TrailerSteps> MostCommonTrailerSteps(const Model& m);

// The stored scans whose trailer gives another pair than `used`, as "NAME (ZERO z, CalStep c)".
std::vector<std::string> DissentingTrailers(const Model& m, const TrailerSteps& used);

// The lowest and the highest temperature the stored scans' trailers give (deg C).
std::optional<TemperatureRange> ScanTemperatures(const Model& m);

// How far one test's scan temperatures may spread before its figures call for caution (deg C).
inline constexpr double kTemperatureSpreadLimit = 3.0;

// "20 to 24 C", "21 C"; "unknown" for none.
std::string TemperatureText(const TemperatureRange& range);
std::string TemperatureText(const std::optional<TemperatureRange>& range);

}  // namespace gc
