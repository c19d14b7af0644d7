/*
 * Groups tests by instrument in a map ordered by InstrumentBefore, then sorts each group's indices
 * into the order the tests were made. Only indices are returned, so the result stays valid only
 * while the given list is unchanged.
 */
#include "history/history_order.h"

#include <algorithm>
#include <map>

namespace gc {

namespace {

bool AllDigits(const std::string& text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Instrument numbers in numeric order ("99" before "185"), other names after them by text.
bool InstrumentBefore(const std::string& a, const std::string& b) {
  const bool na = AllDigits(a), nb = AllDigits(b);
  // A name made only of digits sorts before any other name.
  if (na != nb) return na;
  if (na) {
    // Leading zeros are stripped; a name of only zeros compares as empty.
    const auto sa = a.find_first_not_of('0'), sb = b.find_first_not_of('0');
    const std::string ta = sa == std::string::npos ? "" : a.substr(sa);
    const std::string tb = sb == std::string::npos ? "" : b.substr(sb);
    // More significant digits means a larger number, so "99" (two digits) comes before "185"
    // (three).
    if (ta.size() != tb.size()) return ta.size() < tb.size();
    if (ta != tb) return ta < tb;
  }
  // Equal numbers written differently, such as "007" and "7", fall back to text, so distinct names
  // never count as equal keys in the map.
  return a < b;
}

}  // namespace

std::vector<InstrumentTests> GroupByInstrument(const std::vector<HistoryTest>& tests) {
  std::map<std::string, std::vector<std::size_t>, decltype(&InstrumentBefore)> groups(
      &InstrumentBefore);
  for (std::size_t i = 0; i < tests.size(); ++i) groups[tests[i].instrument].push_back(i);
  std::vector<InstrumentTests> result;
  for (auto& [instrument, indices] : groups) {
    // Stable, so tests tied on every key keep their order in the given list.
    std::stable_sort(indices.begin(), indices.end(), [&](std::size_t a, std::size_t b) {
      const HistoryTest& x = tests[a];
      const HistoryTest& y = tests[b];
      if (bool(x.firstDay) != bool(y.firstDay)) return bool(x.firstDay);
      if (x.firstDay && *x.firstDay != *y.firstDay) return *x.firstDay < *y.firstDay;
      if (x.folder != y.folder) return x.folder < y.folder;
      return x.directory < y.directory;
    });
    result.push_back({instrument, std::move(indices)});
  }
  return result;
}

}  // namespace gc
