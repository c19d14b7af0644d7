#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "history/history_test.h"

// The tests of a history grouped by instrument and put in the order they were made.
namespace gc {

struct InstrumentTests {
  std::string instrument;
  std::vector<std::size_t> tests;  // indices into the list given, earliest first
};

// Groups `tests` by instrument (instruments in ascending order, numerically where both are
// numbers) and orders each group by the first scan day, then by folder name, then by the
// directory as given; tests without a dated scan come last. A test without an instrument forms a
// group of its own with an empty name.
std::vector<InstrumentTests> GroupByInstrument(const std::vector<HistoryTest>& tests);

}  // namespace gc
