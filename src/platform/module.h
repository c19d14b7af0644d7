#pragma once

#include <string>

// Loading a module (a shared library) at run time, and where the running program lies: the
// program loads its drawing module from a place fixed relative to its own executable.
namespace gc::platform {

// The running program's executable, as a full path; empty when the system cannot tell.
std::string ExecutablePath();

// A loaded module, or why it could not be loaded. A module stays loaded until the program ends.
struct Module {
  void* handle = nullptr;
  std::string problem;  // the system's reason when `handle` is null
};

Module LoadModule(const std::string& path);

// The address of an exported symbol of a loaded module; null when it has none of that name.
void* FindSymbol(const Module& module, const char* name);

}  // namespace gc::platform

// Marks the one function a module exports to the program that loads it.
#if defined(_WIN32)
#define GC_MODULE_EXPORT extern "C" __declspec(dllexport)
#else
#define GC_MODULE_EXPORT extern "C" __attribute__((visibility("default")))
#endif
