#pragma once

#include <string>

#include "shell/chart.h"

namespace gc {

// `gratingcal compare --out` draws the comparison chart at this fixed size, in pixels (points in
// a PDF), whatever the window's layout: the size the window offers first when it saves a chart.
inline constexpr int kComparisonPictureWidth = 800;
inline constexpr int kComparisonPictureHeight = 600;

// The comparison chart (the model's Chart5 once the comparison is prepared) as a picture of the
// fixed size in the format of the extension of `path`, its bytes to `picture`. False, with the
// reason in `error`, when it cannot be drawn. Needs an application object (the offscreen platform
// serves).
bool DrawComparisonPicture(const Chart& chart, const std::string& path, std::string* picture,
                           std::string* error);

}  // namespace gc
