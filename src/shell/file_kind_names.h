#pragma once

#include "platform/files.h"

namespace gc {

// What is found in place of a file, as messages say it: "a directory", "a named pipe", ...
const char* KindName(platform::NodeKind kind);

}  // namespace gc
