// A full disk for one process, where no small file system can be mounted: loaded with
// LD_PRELOAD, it lets writes into regular files use GRATINGCAL_ENOSPC_AFTER bytes in all and then
// fails them with ENOSPC, as a file system that fills up does. Used by scripts/faults.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

static long long budget = -1;

ssize_t write(int fd, const void* data, size_t size) {
  static ssize_t (*real_write)(int, const void*, size_t);
  if (!real_write) real_write = (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return real_write(fd, data, size);
  if (budget < 0) {
    const char* text = getenv("GRATINGCAL_ENOSPC_AFTER");
    budget = text ? atoll(text) : (long long)1 << 62;
  }
  if (budget == 0) {
    errno = ENOSPC;
    return -1;
  }
  if ((long long)size > budget) size = (size_t)budget;
  const ssize_t n = real_write(fd, data, size);
  if (n > 0) budget -= n;
  return n;
}
