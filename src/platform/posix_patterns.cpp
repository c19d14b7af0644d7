// Pattern expansion on POSIX systems: the C library's glob.
#include <glob.h>

#include "platform/patterns.h"

namespace gc::platform {

std::vector<std::string> ExpandPattern(const std::string& pattern) {
  std::vector<std::string> matches;
  glob_t found{};
  if (::glob(pattern.c_str(), 0, nullptr, &found) == 0)
    for (std::size_t i = 0; i < found.gl_pathc; ++i) matches.emplace_back(found.gl_pathv[i]);
  ::globfree(&found);
  return matches;  // glob sorts its matches
}

}  // namespace gc::platform
