#pragma once

#include <iosfwd>
#include <string>

#include "cli/batch.h"

namespace gc {

// `gratingcal compare`: the comparison chart of two dispersion-constants files written as a
// picture in the format of the file's extension (BMP exactly as the window's "DCF diff" page
// saves it) at the window's designed size. Needs an application object (the offscreen platform
// serves). Returns the exit status.
int RenderComparison(const CompareOptions& options, std::ostream& err);

struct Model;

// The same for a model whose comparison is already prepared (PrepareComparison), written to
// `path`.
int DrawComparison(Model& prepared, const std::string& path, std::ostream& err);

}  // namespace gc
