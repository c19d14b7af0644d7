/*
 * Gives each history status a name and turns a test's first scan day into a decimal year.
 */
#include "history/history_test.h"

namespace gc {

const char* HistoryStatusName(HistoryStatus status) {
  switch (status) {
    case HistoryStatus::Ok:
      return "ok";
    case HistoryStatus::Partial:
      return "partial";
    case HistoryStatus::Excluded:
      return "excluded";
    case HistoryStatus::Failed:
      return "failed";
  }
  // Reached only by a value outside the enumerators.
  return "failed";
}

std::optional<double> DecimalYear(const HistoryTest& test) {
  if (!test.firstDay) return std::nullopt;
  const int year = test.firstDay->year;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  // Day 1 of 2021 gives 2021 + 0.5 / 365 ≈ 2021.00137: the middle of the day.
  return year + (test.firstDay->dayOfYear - 0.5) / (leap ? 366.0 : 365.0);
}

}  // namespace gc
