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

namespace {

constexpr std::wstring_view kLongPrefix = L"\\\\?\\";          // \\?\C:\...
constexpr std::wstring_view kLongUncPrefix = L"\\\\?\\UNC\\";  // \\?\UNC\server\share\...
// The longest path the calls take without the prefix: MAX_PATH less the 8.3 name a directory
// must leave room for.
constexpr std::size_t kShortPathLimit = 248;

}  // namespace

std::wstring WidePath(std::string_view utf8) {
  std::wstring wide = Wide(utf8);
  if (wide.size() < kShortPathLimit || wide.rfind(L"\\\\?\\", 0) == 0 ||
      wide.rfind(L"\\\\.\\", 0) == 0)
    return wide;
  // The prefix takes a full path with backslashes and no "." or "..": made so first.
  const DWORD n = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (n == 0) return wide;
  std::wstring full(n, L'\0');
  const DWORD got = ::GetFullPathNameW(wide.c_str(), n, full.data(), nullptr);
  if (got == 0 || got >= n) return wide;
  full.resize(got);
  if (full.rfind(L"\\\\", 0) == 0) return std::wstring(kLongUncPrefix) + full.substr(2);
  return std::wstring(kLongPrefix) + full;
}

// Made as it stands: the C++ library's own calls take long paths where the system does (the
// manifest's longPathAware) and mistake a path with the prefix \\?\ for a relative one; the
// program's calls to Windows add the prefix themselves (WidePath).
std::filesystem::path PathOf(std::string_view utf8) {
  return std::filesystem::path(Wide(utf8));
}

std::string TextOf(const std::filesystem::path& path) {
  // The program's texts carry paths without the prefix of long ones (a path named with it on the
  // command line); WidePath puts it back where it calls Windows.
  std::wstring_view native = path.native();
  if (native.rfind(kLongUncPrefix, 0) == 0)
    return "\\\\" + Utf8(native.substr(kLongUncPrefix.size()));
  if (native.rfind(kLongPrefix, 0) == 0) return Utf8(native.substr(kLongPrefix.size()));
  return Utf8(native);
}

bool DeviceNamesReserved() {
  return true;
}

}  // namespace gc::platform
