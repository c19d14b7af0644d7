// UTF-8 and UTF-16 on Windows; paths are made from the UTF-16.
#include <windows.h>

#include "platform/paths.h"
#include "platform/win32_text.h"

namespace gc::platform {

std::wstring Wide(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int n =
      ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0)
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
  return wide;
}

std::string Utf8(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                      nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
  if (n > 0)
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), n,
                          nullptr, nullptr);
  return utf8;
}

std::filesystem::path PathOf(std::string_view utf8) {
  return std::filesystem::path(Wide(utf8));
}

std::string TextOf(const std::filesystem::path& path) {
  return Utf8(path.native());
}

bool DeviceNamesReserved() {
  return true;
}

}  // namespace gc::platform
