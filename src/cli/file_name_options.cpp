/*
 * Checks the file and directory names on a parsed command line before any work runs. An empty
 * value is refused, and so is a path with a component that is a device name, but only where
 * platform::DeviceNamesReserved says such names are reserved. FileNameMistake looks only at
 * options whose type name is FILE, DIR or ROOT and returns the first mistake as a message.
 * DeviceNameIn splits a path on either slash and tests each component's stem with IsDeviceName.
 */
#include "cli/file_name_options.h"

#include <CLI/CLI.hpp>
#include <array>

#include "cli/usage_mistakes.h"
#include "platform/paths.h"

namespace gc {

namespace {

// Only the ASCII letters a to z change, so the result does not depend on the locale.
std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

bool IsDeviceName(const std::string& stem) {
  static constexpr std::array<const char*, 4> kPlain = {"CON", "PRN", "AUX", "NUL"};
  for (const char* name : kPlain)
    if (stem == name) return true;
  // COM and LPT count only with exactly one digit from 1 to 9: "COM1" matches, while "COM0" and
  // "COM10" do not.
  return stem.size() == 4 && (stem.rfind("COM", 0) == 0 || stem.rfind("LPT", 0) == 0) &&
         stem[3] >= '1' && stem[3] <= '9';
}

}  // namespace

std::optional<std::string> DeviceNameIn(const std::string& path) {
  std::size_t start = 0;
  // The <= lets the last component be tested even when no separator follows it; start = size + 1
  // then ends the loop. For "o\aux.csv" the components are "o" and "aux.csv", and the second gives
  // the stem "AUX".
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("/\\", start);
    if (end == std::string::npos) end = path.size();
    // What comes before the first dot, without the spaces Windows drops from its end.
    std::string stem = Upper(path.substr(start, end - start));
    stem = stem.substr(0, stem.find('.'));
    while (!stem.empty() && stem.back() == ' ') stem.pop_back();
    if (IsDeviceName(stem)) return stem;
    start = end + 1;
  }
  return std::nullopt;
}

std::optional<std::string> FileNameMistake(const CLI::App& command) {
  for (const CLI::Option* option : command.get_options()) {
    const std::string kind = option->get_type_name();
    if (option->count() == 0 || (kind != "FILE" && kind != "DIR" && kind != "ROOT")) continue;
    const std::string name = option->get_name(false, true);
    // A positional argument's message shows the value alone, with no option name in front.
    const std::string shown = option->get_positional() ? std::string() : name + " ";
    for (const std::string& value : option->results()) {
      if (value.empty())
        return shown + "\"\": expected a " + (kind == "FILE" ? "file" : "directory") + " name.";
      if (!platform::DeviceNamesReserved()) continue;
      if (const auto device = DeviceNameIn(value))
        return shown + value + ": " + *device +
               " is a device on Windows, not a file, in any folder and with any extension; "
               "give another name.";
    }
  }
  return std::nullopt;
}

}  // namespace gc
