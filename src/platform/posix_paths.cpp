// Paths on POSIX systems are bytes, taken as they are.
#include "platform/paths.h"

namespace gc::platform {

std::filesystem::path PathOf(std::string_view utf8) {
  return std::filesystem::path(utf8);
}

std::string TextOf(const std::filesystem::path& path) {
  return path.string();
}

bool DeviceNamesReserved() {
  return false;
}

}  // namespace gc::platform
