#pragma once

#include <optional>
#include <string>

#include "shell/model.h"
#include "shell/operator.h"

// The window's "Report..." command: the calibration report of the last run, to a file the
// operator chooses.
namespace gc {

// The dialog of the report's file: "report<instrument>.pdf" in the browser's directory, asking
// before it overwrites a file.
FileDialogSettings ReportDialogSettings(const Model& m);

// Asks for the file and writes the report there; a report that cannot be written is a warning
// and leaves the file as it was. Cancelling writes nothing. Returns the file written, if any.
std::optional<std::string> ReportClick(const Model& m, Operator& op);

}  // namespace gc
