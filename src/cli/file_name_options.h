#pragma once

#include <optional>
#include <string>

namespace CLI {
class App;
}  // namespace CLI

// The names that options and arguments give for files and directories, checked alike in every
// command before any work: an empty name names nothing, and on Windows a device name (CON, PRN,
// AUX, NUL, COM1 to COM9, LPT1 to LPT9, with any extension, in any folder) names no file.
namespace gc {

// The device name that a component of `path` is ("AUX" for "o\aux.csv"); nothing when none is.
std::optional<std::string> DeviceNameIn(const std::string& path);

// The first such mistake on the parsed command line of `command`, in the words of
// OptionMistake ("--csv \"\": expected a file name."); nothing when every name is a name.
std::optional<std::string> FileNameMistake(const CLI::App& command);

}  // namespace gc
