#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

// The batch commands of `gratingcal`, parsed from the command line.
namespace gc {

struct CompareOptions {
  std::string dcf1, dcf2, out;
  bool slit0 = false;
  bool extended = false;
  std::string csv;
};

struct DrawingEntries;

// What the program lends the batch mode: the drawing layer, loaded on first use. It returns
// nothing, with the reason written to `err`, when it cannot be loaded.
struct BatchHooks {
  std::function<const DrawingEntries*(std::ostream& err)> drawing;
};

// Runs the command line when it names a command or asks for help or the version; nothing when
// there are no arguments, so the caller opens the window. The result is the exit status.
std::optional<int> RunBatch(int argc, char** argv, const BatchHooks& hooks, std::ostream& out,
                            std::ostream& err);

}  // namespace gc
