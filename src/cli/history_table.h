#pragma once

#include <string>

#include "history/instrument_history.h"

// The history as the text table on standard output: per instrument its tests, the pairs'
// comparisons and the drift.
namespace gc {

std::string HistoryTable(const std::vector<HistoryTest>& tests,
                         const InstrumentHistory& instrument);

}  // namespace gc
