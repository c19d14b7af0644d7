#pragma once

#include <iosfwd>

#include "cli/batch.h"

namespace gc {

// `gratingcal compare`: the comparison chart of two dispersion-constants files written as a
// picture in the format of the file's extension, at the fixed size of compare's pictures
// (render/comparison_picture.h). Needs an application object (the offscreen platform serves).
// Returns the exit status.
int RenderComparison(const CompareOptions& options, std::ostream& err);

}  // namespace gc
