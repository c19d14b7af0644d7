#pragma once

#include <optional>
#include <string>

namespace CLI {
class App;
}  // namespace CLI

// The options that draw a chart or a PDF report, by command. A build without the drawing module
// (the batch program alone, as on Windows) lists them in its help with a note, and refuses them as
// a usage mistake before any work.
namespace gc {

struct DrawingOption {
  const char* command;
  const char* option;
};

inline constexpr DrawingOption kDrawingOptions[] = {
    {"process", "--pdf"},      {"compare", "--out"},  {"campaign", "--plot"},
    {"campaign", "--pdf-dir"}, {"history", "--plot"}, {"history", "--pdf"},
};

// Adds to each drawing option's help that this build cannot draw.
void MarkDrawingOptions(CLI::App& app);

// The first drawing option given on the parsed command line of `app`, as a usage mistake:
// "gratingcal: COMMAND OPTION: this build has no drawing module (...)."; nothing when none is.
std::optional<std::string> DrawingOptionRefusal(const CLI::App& app);

}  // namespace gc
