#include "history/instrument_history.h"

#include <exception>

#include "shell/format.h"

namespace gc {

InstrumentHistory MakeInstrumentHistory(const std::vector<HistoryTest>& tests,
                                        const InstrumentTests& group) {
  InstrumentHistory history;
  history.instrument = group.instrument;
  history.tests = group.tests;
  std::vector<std::size_t> evaluated;
  for (std::size_t i : group.tests)
    if (tests[i].evaluated()) evaluated.push_back(i);
  for (std::size_t k = 1; k < evaluated.size(); ++k)
    history.pairs.push_back(CompareTests(tests, evaluated[k - 1], evaluated[k]));

  std::vector<std::size_t> dated;
  for (std::size_t i : evaluated)
    if (DecimalYear(tests[i])) dated.push_back(i);
  if (static_cast<int>(dated.size()) < kDriftTests) {
    history.noDrift = Format("a drift needs %d evaluated, dated tests; there %s %zu", kDriftTests,
                             dated.size() == 1 ? "is" : "are", dated.size());
    return history;
  }
  const int step = tests[dated.back()].figures->step;
  std::vector<DriftPoint> points;
  try {
    for (std::size_t i : dated) {
      const CalibrationSide side = CalibrationAtStep(*tests[i].model, step);
      points.push_back({*DecimalYear(tests[i]), side.wavelength, side.covariance});
    }
  } catch (const std::exception& e) {
    history.noDrift = e.what();
    return history;
  }
  history.drift = FitDrift(points, step);
  return history;
}

}  // namespace gc
