#pragma once

#include <string>
#include <vector>

#include "report/ozone_sum_point.h"
#include "shell/error.h"

namespace gc {

// The campaign's chart: the ozone sum of each test against the date of its first scan, one
// series of points per instrument, with error bars where the uncertainty is known. Drawn as a
// picture in the format of the extension of `path`: its bytes, or why it cannot be drawn. Needs
// an application object (the offscreen platform serves).
Result<std::string> DrawOzoneSumPlot(const std::vector<OzoneSumPoint>& points,
                                     const std::string& path);

}  // namespace gc
