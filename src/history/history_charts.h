#pragma once

#include <vector>

#include "history/instrument_history.h"
#include "shell/chart.h"

// The pictures of an instrument's history as chart data, for the drawing layer to draw: both
// against the date in decimal years.
namespace gc {

// The ozone sum of every evaluated, dated test as a point with a bar of +-u (one short line
// series per bar, without a legend entry).
Chart OzoneSumHistoryChart(const std::vector<HistoryTest>& tests, const InstrumentHistory& h);

// Each slit's wavelength at the common step minus that of the earliest test, one line series per
// slit with a point per test (Angstrom).
Chart WavelengthChangeChart(const InstrumentHistory& h);

}  // namespace gc
