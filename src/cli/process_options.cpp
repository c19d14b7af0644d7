#include "cli/process_options.h"

#include <filesystem>
#include <system_error>

#include <unistd.h>

#include "shell/model.h"
#include "shell/text_convert.h"
#include "shell/text_file.h"

namespace gc {

namespace {

namespace fs = std::filesystem;

std::string Mistake(const std::string& option, const std::string& value, const std::string& what) {
  return "gratingcal: " + option + " " + value + ": " + what;
}

// A whole number from `low` to `high`; the message of the mistake otherwise.
std::optional<std::string> CheckWholeNumber(const std::string& option,
                                            const std::vector<std::string>& values, int low,
                                            int high) {
  const std::string expected =
      "expected a whole number from " + std::to_string(low) + " to " + std::to_string(high) + ".";
  for (const std::string& text : values) {
    try {
      const int value = ToInteger(text);
      if (value < low || value > high) return Mistake(option, text, expected);
    } catch (const ConversionError&) {
      return Mistake(option, text, expected);
    }
  }
  return std::nullopt;
}

std::optional<std::string> CheckOzoneTemperature(const std::vector<std::string>& values) {
  const std::string expected =
      "expected degrees Celsius from -80.15 to 19.85 (193 K to 293 K, the temperatures of the "
      "ozone cross-section measurements).";
  for (const std::string& text : values) {
    try {
      const double value = ToDecimal(text);
      if (!(value >= kMinOzoneTemperature && value <= kMaxOzoneTemperature))
        return Mistake("--o3-temp", text, expected);
    } catch (const ConversionError&) {
      return Mistake("--o3-temp", text, expected);
    }
  }
  return std::nullopt;
}

// The directory that a file named on the command line goes into; "." for a bare name.
fs::path DirectoryOf(const std::string& file) {
  const fs::path parent = fs::path(file).parent_path();
  return parent.empty() ? fs::path(".") : parent;
}

bool IsDirectory(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

std::optional<std::string> CheckOutputFile(const std::string& option, const std::string& file) {
  if (file.empty()) return Mistake(option, "\"\"", "expected a file name.");
  if (IsDirectory(file)) return Mistake(option, file, "is a directory; expected a file name.");
  if (!IsDirectory(DirectoryOf(file)))
    return Mistake(option, file,
                   "the directory " + DirectoryOf(file).string() + " does not exist.");
  return std::nullopt;
}

std::optional<std::string> CheckPaths(const ProcessOptions& o) {
  std::error_code ec;
  if (!IsDirectory(o.directory)) return "gratingcal: " + o.directory + ": no such directory.";
  fs::directory_iterator listing(o.directory, ec);
  if (ec)
    return "gratingcal: " + o.directory + ": cannot list the directory: " + ec.message() + ".";

  if (!o.oldDcf.empty()) {
    // Only a regular file within the size limit is read: a pipe or device would block or never
    // end.
    try {
      ReadRegularFile(o.oldDcf, kDcfFileLimit);
    } catch (const FileError& e) {
      return Mistake("--old-dcf", o.oldDcf, std::string(e.what()) + ".");
    }
  }
  if (!o.oldTest.empty()) {
    if (!o.oldDcf.empty())
      return Mistake("--old-test", o.oldTest,
                     "compare with an old test or with an old constants file (--old-dcf), not "
                     "both.");
    if (!IsDirectory(o.oldTest)) return Mistake("--old-test", o.oldTest, "no such directory.");
    fs::directory_iterator old(o.oldTest, ec);
    if (ec)
      return Mistake("--old-test", o.oldTest, "cannot list the directory: " + ec.message() + ".");
  }
  if (!o.out.empty() && !IsDirectory(o.out)) return Mistake("--out", o.out, "no such directory.");
  if (!o.dcf.empty())
    if (auto mistake = CheckOutputFile("--dcf", o.dcf)) return mistake;
  // "-" is standard output.
  if (!o.json.empty() && o.json != "-")
    if (auto mistake = CheckOutputFile("--json", o.json)) return mistake;
  if (!o.pdf.empty() && o.pdf != "-")
    if (auto mistake = CheckOutputFile("--pdf", o.pdf)) return mistake;
  return std::nullopt;
}

}  // namespace

std::optional<GridCell> ParseGridCell(const std::string& text) {
  const auto colon = text.find(':');
  if (colon == std::string::npos) return std::nullopt;
  const auto number = [](const std::string& digits) -> std::optional<int> {
    if (digits.empty() || digits.size() > 2) return std::nullopt;
    for (char c : digits)
      if (c < '0' || c > '9') return std::nullopt;
    return std::stoi(digits);
  };
  const auto slit = number(text.substr(0, colon));
  const auto slot = number(text.substr(colon + 1));
  if (!slit || !slot || *slit >= kSlitCount || *slot < 1 || *slot > kUsedSlots) return std::nullopt;
  return GridCell{*slit, *slot};
}

std::optional<std::string> CheckProcessOptions(const ProcessOptions& o) {
  if (auto m = CheckWholeNumber("--zero", o.zero, kMinStep, kMaxStep)) return m;
  if (auto m = CheckWholeNumber("--calstep", o.calStep, kMinStep, kMaxStep)) return m;
  if (auto m = CheckWholeNumber("--step-range", o.stepRange, kMinStepRange, kMaxStepRange))
    return m;
  if (auto m = CheckOzoneTemperature(o.o3Temp)) return m;
  for (const std::string& text : o.uncheck)
    if (!ParseGridCell(text))
      return Mistake("--uncheck", text, "expected SLIT:SLOT, slit 0 to 5 and slot 1 to 20.");
  if (o.markOzone < 0)
    return Mistake("--mark-ozone", std::to_string(o.markOzone), "expected 0 or more presses.");
  return CheckPaths(o);
}

}  // namespace gc
