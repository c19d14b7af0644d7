#pragma once

#include <string>

#include "shell/error.h"
#include "shell/model.h"
#include "shell/operator.h"

// Reading one lamp-line scan file, with the test's header file, into a LineScan.
namespace gc {

// Reads the scan file `path` (directory included) into `record`. Takes the cal step and zero
// step from the header file "dsp" + the scan's extension in the same directory, checks the
// instrument, validates and clamps the rows, subtracts the minimum, corrects dead time and finds
// the line's centre and width. A header file whose steps are not two whole numbers within
// kMinStep to kMaxStep refuses the scan. When the file cannot be used the operator is warned and
// the failure says why in the same words (nothing when the operator chose not to load it);
// `record` must then not be stored.
Result<void> ReadScanFile(Model& m, Operator& op, const std::string& path, LineScan& record);

// Number of rows read from each scan (the scan-length setting), limited to what a LineScan holds.
int ScanRowCount(const Model& m);

}  // namespace gc
