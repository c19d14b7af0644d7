// The executable's path on Windows, and no modules: this build has no drawing module, so the
// window and the commands that draw report that they are not available.
#include <windows.h>

#include "platform/module.h"
#include "platform/win32_text.h"

namespace gc::platform {

std::string ExecutablePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      return Utf8(path);
    }
    path.resize(path.size() * 2);
  }
}

Module LoadModule(const std::string&) {
  Module module;
  module.problem =
      "this build of gratingcal has no drawing module: charts, PDF reports and the window need "
      "the Linux build";
  return module;
}

void* FindSymbol(const Module&, const char*) {
  return nullptr;
}

}  // namespace gc::platform
