#pragma once

#include <nlohmann/json.hpp>

#include "history/instrument_history.h"

// The history as JSON (--json): one object per instrument with its tests, pairs and drift.
namespace gc {

// The version of the history's JSON layout; raised when a field changes meaning or goes.
inline constexpr int kHistorySchemaVersion = 2;

// The file is {"schemaVersion", "program", "instruments": [...]}, written as the instruments are
// done: its start, each instrument's object (after a comma but the first), and its end.
std::string HistoryJsonStart();
std::string HistoryJsonInstrument(const std::vector<HistoryTest>& tests,
                                  const InstrumentHistory& instrument, bool first);
std::string HistoryJsonEnd(bool anyInstrument);

// An instrument's object, {"instrument", "tests", "pairs", "drift", "noDrift"}, with the fields
// README.md lists. Figures that were not computed are null.
nlohmann::ordered_json InstrumentHistoryJson(const std::vector<HistoryTest>& tests,
                                             const InstrumentHistory& instrument);

}  // namespace gc
