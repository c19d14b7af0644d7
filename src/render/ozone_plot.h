#pragma once

#include <string>
#include <vector>

#include "cli/drawing.h"

namespace gc {

// The campaign's chart: the ozone sum of each test against the date of its first scan, one
// series of points per instrument, with error bars where the uncertainty is known. Written as a
// picture by the file's extension; needs an application object (the offscreen platform serves).
// False, with the reason in `error`, when the file cannot be written.
bool WriteOzoneSumPlot(const std::vector<OzoneSumPoint>& points, const std::string& path,
                       std::string* error);

}  // namespace gc
