#pragma once

#include <iosfwd>

#include "cli/batch.h"

namespace gc {

// `gratingcal compare DCF1 DCF2 [--out PICTURE] [--csv FILE]`: the comparison chart of two
// dispersion-constants files as a picture (drawn by the drawing layer) and its plotted points as
// numbers. At least one of the two outputs is needed; a picture name whose extension names no
// format is bad usage, refused before anything is read. Returns the exit status.
int RunCompareCommand(const CompareOptions& options, const BatchHooks& hooks, std::ostream& err);

}  // namespace gc
