#pragma once

#include <optional>
#include <string>
#include <vector>

#include "history/drift.h"
#include "history/history_order.h"
#include "history/history_pair.h"
#include "history/history_test.h"

// The history of one instrument: its tests in order, each consecutive pair of evaluated tests
// compared, and the drift of its wavelength scale.
namespace gc {

struct InstrumentHistory {
  std::string instrument;
  std::vector<std::size_t> tests;  // indices into the list of tests, earliest first
  std::vector<HistoryPair> pairs;  // of consecutive evaluated tests
  // With three or more evaluated, dated tests: every one at the step of the latest of them.
  std::optional<Drift> drift;
  std::string noDrift;  // why there is none
};

// Every test of a history as listed, and the histories of their instruments.
struct History {
  std::vector<HistoryTest> tests;
  std::vector<InstrumentHistory> instruments;
};

// The minimum of evaluated, dated tests for a drift.
inline constexpr int kDriftTests = 3;

// Compares each evaluated test with the evaluated test before it (tests excluded or failed are
// listed but skipped) and fits the drift. Needs the tests' models.
InstrumentHistory MakeInstrumentHistory(const std::vector<HistoryTest>& tests,
                                        const InstrumentTests& group);

}  // namespace gc
