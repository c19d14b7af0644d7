#pragma once

#include <string>

#include "history/instrument_history.h"

// The history as a CSV table (--csv): per instrument one row per test in order, then one row per
// pair, with the columns README.md lists; cells as the campaign's table writes them, LF line
// ends, empty cells for what does not apply or was not computed.
namespace gc {

std::string HistoryCsvHeader();
std::string HistoryCsvRows(const std::vector<HistoryTest>& tests,
                           const InstrumentHistory& instrument);

}  // namespace gc
