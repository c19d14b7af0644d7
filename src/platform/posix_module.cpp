// Dynamic loading and the executable's path on POSIX systems (Linux first).
#include <dlfcn.h>

#include <filesystem>
#include <system_error>

#include "platform/module.h"

namespace gc::platform {

std::string ExecutablePath() {
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/self/exe", ec).string();
}

Module LoadModule(const std::string& path) {
  Module module;
  module.handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module.handle) module.problem = ::dlerror();
  return module;
}

void* FindSymbol(const Module& module, const char* name) {
  return module.handle ? ::dlsym(module.handle, name) : nullptr;
}

}  // namespace gc::platform
