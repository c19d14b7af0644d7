// The executable's path on Windows, and modules as DLLs: the window's build loads its drawing
// module from beside the program; the batch program alone has none.
#include <windows.h>

#include "platform/module.h"
#include "platform/win32_errors.h"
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

Module LoadModule(const std::string& path) {
  Module module;
  // The DLLs the module needs (Qt's) are looked for beside it first.
  module.handle =
      ::LoadLibraryExW(Wide(path).c_str(), nullptr,
                       LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
  if (!module.handle) module.problem = path + ": " + LastWindowsError().message();
  return module;
}

void* FindSymbol(const Module& module, const char* name) {
  if (!module.handle) return nullptr;
  return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(module.handle), name));
}

}  // namespace gc::platform
