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
  std::vector<HistoryPair> pairs;  // of consecutive evaluated, dated tests, earliest first
  // Every evaluated, dated test at one step, the latest one's ZERO + CalStep, earliest first:
  // the points of the drift and of the wavelength-change chart.
  std::optional<int> commonStep;
  std::vector<DriftPoint> scale;
  // With kDriftTests or more evaluated, dated tests: every one at the step of the latest of them.
  std::optional<Drift> drift;
  std::string noDrift;  // why there is none
};

// An instrument's history made from its tests taken latest first, so that only one processed
// model, that of the test after the one at hand, is kept: the pair needs both, and the drift
// needs every test at the latest test's step, which is known from the first test taken.
struct InstrumentHistoryBuilder {
  InstrumentHistory history;         // tests and pairs latest first until finished
  std::optional<std::size_t> later;  // the evaluated, dated test taken last
  std::optional<int> step;           // the latest evaluated, dated test's ZERO + CalStep
  std::vector<DriftPoint> points;
  std::string driftError;
};

// Adds test `index` of `tests`, earlier than (or of the same day as, and before in the order)
// every test added before: compares it with the evaluated test after it, puts it into the drift
// at the common step and lets the later test's model go. A test that is not evaluated or has no
// date is listed only.
void AddEarlierTest(InstrumentHistoryBuilder& builder, std::vector<HistoryTest>& tests,
                    std::size_t index);

// Orders the history earliest first, fits the drift and lets the last model go.
InstrumentHistory FinishInstrumentHistory(InstrumentHistoryBuilder& builder,
                                          std::vector<HistoryTest>& tests);

}  // namespace gc
