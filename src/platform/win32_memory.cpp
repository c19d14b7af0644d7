#include "platform/memory.h"

namespace gc::platform {

// Windows maps the pages of a process as they are touched; nothing is prepared.
void PrepareMemory(std::size_t) {}

}  // namespace gc::platform
