#pragma once

#include <iosfwd>

#include "cli/batch.h"
#include "cli/test_run.h"
#include "report/drawing_entries.h"

namespace gc {

// The report renderer of `--pdf` and `--pdf-dir`: the drawing module's, loaded when the first
// report is drawn (the reason goes to `err` when it cannot be loaded).
ReportRenderer DrawnReports(const BatchHooks& hooks, std::ostream& err);

}  // namespace gc
