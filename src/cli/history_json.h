#pragma once

#include <nlohmann/json.hpp>

#include "history/instrument_history.h"

// The history as JSON (--json): one object per instrument with its tests, pairs and drift.
namespace gc {

// The version of the history's JSON layout; raised when a field changes meaning or goes.
inline constexpr int kHistorySchemaVersion = 1;

// {"schemaVersion", "program", "instruments": [{"instrument", "tests", "pairs", "drift"}, ...]}
// with the fields README.md lists. Figures that were not computed are null.
nlohmann::ordered_json HistoryJson(const History& history);

}  // namespace gc
