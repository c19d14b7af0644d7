#pragma once

#include <cstddef>

namespace gc::platform {

// Readies the process's memory for a batch run, once at start-up. On the virtual machines the
// program often runs on, the first touch of each new page of memory traps to the host and costs
// 15 to 30 microseconds, while one call that maps a whole block costs about one microsecond a
// page: a run of a test touches some 300 new pages of heap. The heap's first `heapBytes` are
// therefore mapped in one call, and the heap keeps freed memory for reuse instead of returning
// it page by page. Where the system cannot, nothing changes.
void PrepareMemory(std::size_t heapBytes);

}  // namespace gc::platform
