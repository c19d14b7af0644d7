// The program: the batch commands run here without any GUI library; the window and the commands
// that draw load the drawing module (the window, the charts, the picture writers) when they need
// it. The batch program alone (GRATINGCAL_BATCH_ONLY, as in the Windows batch build) has no drawing
// module: it lends the commands no drawing layer, so they refuse the options that draw, and it
// opens no window.
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "cli/batch.h"
#include "cli/drawing.h"
#include "platform/memory.h"
#include "platform/module.h"
#include "platform/terminal.h"

namespace {

#ifndef GRATINGCAL_BATCH_ONLY
// The module sits at a fixed place relative to the executable, in the build tree and installed.
std::filesystem::path ModulePath() {
  const std::filesystem::path exe = gc::platform::ExecutablePath();
  return exe.parent_path() / GRATINGCAL_MODULE_RELATIVE_PATH;
}

// Loads the drawing module once; nothing, with the reason on `err`, when it cannot be loaded.
const gc::DrawingEntries* LoadDrawing(std::ostream& err) {
  static const gc::DrawingEntries* entries = nullptr;
  if (entries) return entries;
  const std::string path = ModulePath().string();
  const gc::platform::Module module = gc::platform::LoadModule(path);
  if (!module.handle) {
    err << "gratingcal: cannot load the drawing module " << path << ": " << module.problem << '\n';
    return nullptr;
  }
  const auto get = reinterpret_cast<gc::DrawingEntriesFunction>(
      gc::platform::FindSymbol(module, gc::kDrawingEntriesSymbol));
  if (!get) {
    err << "gratingcal: " << path << " is not gratingcal's drawing module.\n";
    return nullptr;
  }
  entries = get();
  return entries;
}

bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return false;
}
#endif

}  // namespace

int main(int argc, char** argv) {
  gc::platform::SetUpStandardStreams();
  // A batch command's heap is mapped up front (not for --help or --version); the window's toolkit
  // manages its own.
  if (argc > 1 && argv[1][0] != '-') gc::platform::PrepareMemory(std::size_t{2} << 20);
  gc::BatchHooks hooks;
#ifdef GRATINGCAL_BATCH_ONLY
  if (auto status = gc::RunBatch(argc, argv, hooks, std::cout, std::cerr)) return *status;
  std::cerr << "gratingcal: this build has no window (it has no drawing module).\n"
               "Run a batch command instead, e.g. gratingcal process DIR (see gratingcal "
               "--help).\n";
  return 2;
#else
  hooks.drawing = LoadDrawing;
  if (auto status = gc::RunBatch(argc, argv, hooks, std::cout, std::cerr)) return *status;

  if (!HasDisplay()) {
    std::cerr << "gratingcal: no display to open the window on (neither DISPLAY nor "
                 "WAYLAND_DISPLAY is set).\n"
                 "Run a batch command instead, e.g. gratingcal process DIR (see gratingcal "
                 "--help), or set DISPLAY to a running X server.\n";
    return 1;
  }
  const gc::DrawingEntries* drawing = LoadDrawing(std::cerr);
  if (!drawing) return 1;
  return drawing->window(argc, argv);
#endif
}
