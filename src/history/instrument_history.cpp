/*
 * Builds one instrument's history from its tests fed latest first, keeping at most one processed
 * model alive besides the one at hand. AddEarlierTest pairs each evaluated, dated test with the
 * previous one taken, evaluates it at the step of the latest such test and frees models once they
 * are used. FinishInstrumentHistory must come last: it frees the last model, reverses everything
 * to earliest first and fits the drift when there are enough points.
 */
#include "history/instrument_history.h"

#include <algorithm>
#include <exception>

#include "shell/format.h"

namespace gc {

void AddEarlierTest(InstrumentHistoryBuilder& b, std::vector<HistoryTest>& tests,
                    std::size_t index) {
  b.history.tests.push_back(index);
  HistoryTest& test = tests[index];
  const auto year = DecimalYear(test);
  // A test that cannot be paired or dated gets its model freed at once and is only listed.
  if (!test.evaluated() || !year) {
    test.model.reset();
    return;
  }
  if (b.later) {
    HistoryPair pair = CompareTests(test, tests[*b.later]);
    pair.earlier = index;
    pair.later = *b.later;
    b.history.pairs.push_back(std::move(pair));
    // The later test's model has served both its pair and its drift point, so it is let go.
    tests[*b.later].model.reset();
  } else {
    // The first usable test taken is the latest, and its step becomes the common step.
    b.step = test.figures->step;
  }
  b.later = index;
  // After one test fails at the common step no more points are gathered; pairs still are.
  if (!b.driftError.empty()) return;
  try {
    const CalibrationSide side = CalibrationAtStep(*test.model, *b.step);
    b.points.push_back({*year, side.wavelength, side.covariance, test.folder});
  } catch (const std::exception& e) {
    b.driftError = e.what();
  }
}

InstrumentHistory FinishInstrumentHistory(InstrumentHistoryBuilder& b,
                                          std::vector<HistoryTest>& tests) {
  if (b.later) tests[*b.later].model.reset();
  InstrumentHistory history = std::move(b.history);
  // Tests, pairs and points were gathered latest first.
  std::reverse(history.tests.begin(), history.tests.end());
  std::reverse(history.pairs.begin(), history.pairs.end());
  std::reverse(b.points.begin(), b.points.end());
  if (!b.driftError.empty()) {
    history.noDrift = b.driftError;
    return history;
  }
  history.commonStep = b.step;
  history.scale = std::move(b.points);
  // Below kDriftTests points only the pairs are judged, and the reason is kept in noDrift.
  if (static_cast<int>(history.scale.size()) < kDriftTests)
    history.noDrift = Format(
        "a drift needs %d evaluated, dated tests; there %s %zu, and with so few nothing "
        "tells a jump from a drift: only the pairs are judged",
        kDriftTests, history.scale.size() == 1 ? "is" : "are", history.scale.size());
  else
    history.drift = FitDrift(history.scale, *b.step);
  return history;
}

}  // namespace gc
