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

// The picture of a model whose comparison is already prepared (PrepareComparison), in the format
// of the extension of `path`, its bytes to `picture`. False, with the reason written to `err`.
bool DrawComparison(Model& prepared, const std::string& path, std::string* picture,
                    std::ostream& err);

}  // namespace gc
