#pragma once

#include <string>
#include <vector>

#include "report/ozone_sum_point.h"

namespace gc {

// The campaign's chart: the ozone sum of each test against the date of its first scan, one
// series of points per instrument, with error bars where the uncertainty is known. Drawn as a
// picture in the format of the extension of `path`, its bytes to `picture`; needs an application
// object (the offscreen platform serves). False, with the reason in `error`, when it cannot.
bool DrawOzoneSumPlot(const std::vector<OzoneSumPoint>& points, const std::string& path,
                      std::string* picture, std::string* error);

}  // namespace gc
