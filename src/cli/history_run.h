#pragma once

#include <string>

#include "cli/process_options.h"
#include "history/history_test.h"

// One test of an instrument's history run as `process` would run it, with its figures taken
// from the run's own processed model.
namespace gc {

// What the folder `directory` tells before any run: its own name, the instrument and the first
// and last scan day of the scans a load with the day filter `day` stores (see LearnTestFolder);
// and the instrument's constants file in it (see InstrumentConstantsFile), read as the
// constants in force. A folder whose scans belong to several instruments is excluded, with the
// reason naming them, and has no instrument.
HistoryTest ListHistoryTest(const std::string& directory, const ProcessOptions& options);

// Runs a listed test that was not excluded with the processing options of `common` and keeps its
// model for the comparisons. A test without the header file of its scans' instrument (dsp.N, letter
// case ignored), or whose header cannot be read, is not evaluated on the window's defaults: it is
// excluded with the reason, unless `common` gives both ZERO and the cal step. The run's record
// is kept when `keepRecord` asks for it.
void RunHistoryTest(HistoryTest& test, const ProcessOptions& common, bool keepRecord);

// The constants file of `instrument` in a test's folder: a file dcf*.N there (N the
// instrument, letter case ignored); of several, the one whose name carries the latest date
// (dcfDDDYY.N), as the campaign chooses old constants. Empty when there is none.
std::string InstrumentConstantsFile(const std::string& directory, const std::string& instrument);

}  // namespace gc
