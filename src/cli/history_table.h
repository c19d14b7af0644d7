#pragma once

#include <string>

#include "history/instrument_history.h"

// The history as the text table on standard output: per instrument its tests, the pairs'
// comparisons and the drift.
namespace gc {

std::string HistoryTable(const History& history, const InstrumentHistory& instrument);

}  // namespace gc
