#include "platform/memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace gc::platform {

namespace {

// Maps the whole pages within [begin, end), writable, in one call; an older kernel refuses the
// advice and leaves the pages to be mapped at their first touch.
void Populate(std::uintptr_t begin, std::uintptr_t end) {
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  begin = (begin + page - 1) & ~(page - 1);
  end &= ~(page - 1);
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
}

}  // namespace

void PrepareMemory(std::size_t heapBytes) {
#if defined(__GLIBC__) && defined(MADV_POPULATE_WRITE)
  // Blocks up to 8 MB (a test's scan table is 0.8 MB) come from the heap, and the heap keeps up
  // to 32 MB of freed memory, so that its mapped pages serve the next test of a campaign too.
  mallopt(M_MMAP_THRESHOLD, 8 << 20);
  mallopt(M_TRIM_THRESHOLD, 32 << 20);
  if (void* block = std::malloc(heapBytes)) {
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    Populate(start, start + heapBytes);
    std::free(block);
  }
#else
  (void)heapBytes;
#endif
}

}  // namespace gc::platform
