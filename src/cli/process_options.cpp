/*
 * Checks the command-line options of a processing run before anything is loaded or written.
 * CheckProcessOptions validates the days, numbers, cells and mark count, then hands over to
 * CheckPaths for the test and old-test directories, the old constants file, the output directories
 * and files, and last that no output replaces a file the run reads. Each check returns the first
 * mistake as text, so the earliest failing check decides the message.
 */
#include "cli/process_options.h"

#include <filesystem>
#include <system_error>

#include "cli/input_clash.h"
#include "cli/usage_mistakes.h"
#include "dcf/dcf_file.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "shell/model.h"
#include "shell/text_convert.h"
#include "shell/text_file.h"

namespace gc {

namespace {

namespace fs = std::filesystem;

// A whole number from `low` to `high`; the message of the mistake otherwise.
std::optional<std::string> CheckWholeNumber(const std::string& option,
                                            const std::vector<std::string>& values, int low,
                                            int high) {
  // Every given value is checked although one is expected; the first bad one is reported.
  for (const std::string& text : values)
    if (!WholeNumberIn(text, low, high))
      return OptionMistake(option, text, ExpectedWholeNumber(low, high));
  return std::nullopt;
}

std::optional<std::string> CheckOzoneTemperature(const std::vector<std::string>& values) {
  const std::string expected =
      "expected degrees Celsius from -80.15 to 19.85 (193 K to 293 K, the temperatures of the "
      "ozone cross-section measurements).";
  for (const std::string& text : values) {
    try {
      // ToDecimal throws Error on text that is no number; that and an out-of-range value give the
      // same message.
      const double value = ToDecimal(text);
      // The negated form also refuses NaN, which fails both comparisons.
      if (!(value >= kMinOzoneTemperature && value <= kMaxOzoneTemperature))
        return OptionMistake("--o3-temp", text, expected);
    } catch (const Error&) {
      return OptionMistake("--o3-temp", text, expected);
    }
  }
  return std::nullopt;
}

// The directory that a file named on the command line goes into; "." for a bare name.
fs::path DirectoryOf(const std::string& file) {
  const fs::path parent = platform::PathOf(file).parent_path();
  // E.g. "r.json" has an empty parent and goes into ".", "out/r.json" into "out".
  return parent.empty() ? fs::path(".") : parent;
}

bool IsDirectory(const fs::path& path) {
  std::error_code ec;
  // The error code keeps the check from throwing; any failure counts as no directory.
  return fs::is_directory(path, ec);
}

}  // namespace

std::string DirectoryMistake(const std::string& directory) {
  std::error_code ec;
  // fs::status follows links, so a link to a directory passes.
  const fs::file_status status = fs::status(platform::PathOf(directory), ec);
  if (status.type() == fs::file_type::directory) return {};
  // not_found is tested before ec, which is set then too, so a missing path gets this short
  // message.
  if (status.type() == fs::file_type::not_found) return directory + ": no such directory.";
  // Other failures, such as a denied permission, give the system's own message.
  if (ec) return directory + ": " + ec.message() + ".";
  return directory + ": not a directory.";
}

std::optional<std::string> CheckOutputDirectory(const std::string& option,
                                                const std::string& directory) {
  if (directory.empty()) return std::nullopt;
  const std::string mistake = DirectoryMistake(directory);
  if (mistake.empty()) return std::nullopt;
  // The option goes before the directory's mistake: "--out x: no such directory."
  return option + " " + mistake;
}

std::optional<std::string> CheckOutputFile(const std::string& option, const std::string& file) {
  // An empty name is shown as "" so the message does not hold a blank.
  if (file.empty()) return OptionMistake(option, "\"\"", "expected a file name.");
  if (IsDirectory(platform::PathOf(file)))
    return OptionMistake(option, file, "is a directory; expected a file name.");
  // Only that the parent is a directory is checked, not that it can be written to.
  if (!IsDirectory(DirectoryOf(file)))
    return OptionMistake(option, file,
                         "the directory " + DirectoryOf(file).string() + " does not exist.");
  return std::nullopt;
}

std::optional<std::string> CheckTestDirectory(const std::string& directory) {
  if (std::string mistake = DirectoryMistake(directory); !mistake.empty()) return mistake;
  std::vector<std::string> names;
  // Listing now catches a directory that exists but cannot be read before any run starts.
  if (const std::error_code ec = platform::ListDirectory(directory, names))
    return directory + ": cannot list the directory: " + ec.message() + ".";
  return std::nullopt;
}

namespace {

std::optional<std::string> CheckPaths(const ProcessOptions& o) {
  if (auto mistake = CheckTestDirectory(o.directory)) return mistake;
  if (!o.oldDcf.empty()) {
    // Only a regular file within the size limit is read: a pipe or device would block or never
    // end. Its constants are checked now, so that a file that is none stops nothing part way.
    try {
      ReadRegularFile(o.oldDcf, kDcfFileLimit);
    } catch (const Error& e) {
      return OptionMistake("--old-dcf", o.oldDcf, std::string(e.what()) + ".");
    }
    DispersionConstants constants;
    // The check fills constants, but only its problem text is used here.
    const std::string why = ConstantsFileProblem(o.oldDcf, constants);
    if (!why.empty())
      return OptionMistake("--old-dcf", o.oldDcf, "not a dispersion-constants file: " + why);
  }
  if (!o.oldTest.empty()) {
    // The two old-data options exclude each other.
    if (!o.oldDcf.empty())
      return OptionMistake("--old-test", o.oldTest,
                           "compare with an old test or with an old constants file (--old-dcf), "
                           "not both.");
    // The old test's mistake is prefixed with its option.
    if (auto mistake = CheckTestDirectory(o.oldTest)) return "--old-test " + *mistake;
  }
  if (auto mistake = CheckOutputDirectory("--out", o.out)) return mistake;
  if (!o.dcf.empty())
    if (auto mistake = CheckOutputFile("--dcf", o.dcf)) return mistake;
  // "-" is standard output.
  if (!o.json.empty() && o.json != "-")
    if (auto mistake = CheckOutputFile("--json", o.json)) return mistake;
  if (!o.pdf.empty() && o.pdf != "-")
    if (auto mistake = CheckOutputFile("--pdf", o.pdf)) return mistake;
  // Refused whenever both name standard output.
  if (NamesStandardOutput(o.json) && NamesStandardOutput(o.pdf))
    return "--json " + o.json + " and --pdf " + o.pdf +
           ": only one of them can go to standard output.";
  // No output replaces a file the run reads.
  const std::vector<OutputPlace> places =
      PlacesOf({{"--dcf", o.dcf}, {"--json", o.json}, {"--pdf", o.pdf}});
  // Scans only: an output named dcf*.* in the test folder is not refused here.
  if (auto clash = ClashWithFolder(places, o.directory, FolderReads::Scans)) return clash;
  if (auto clash = ClashWithFile(places, o.oldDcf, "the old constants file (--old-dcf)"))
    return clash;
  // The old test's folder is checked the same way.
  if (!o.oldTest.empty())
    if (auto clash = ClashWithFolder(places, o.oldTest, FolderReads::Scans)) return clash;
  return std::nullopt;
}

}  // namespace

std::optional<GridCell> ParseGridCell(const std::string& text) {
  // E.g. "0:1" gives slit 0 and slot 1; text without a colon is no cell.
  const auto colon = text.find(':');
  if (colon == std::string::npos) return std::nullopt;
  const auto number = [](const std::string& digits) -> std::optional<int> {
    // One or two digits only, with no sign or space, so stoi cannot throw or overflow.
    if (digits.empty() || digits.size() > 2) return std::nullopt;
    for (char c : digits)
      if (c < '0' || c > '9') return std::nullopt;
    return std::stoi(digits);
  };
  const auto slit = number(text.substr(0, colon));
  const auto slot = number(text.substr(colon + 1));
  // The slit must be below kSlitCount and the slot from 1 to kUsedSlots; "0:0" is refused.
  if (!slit || !slot || *slit >= kSlitCount || *slot < 1 || *slot > kUsedSlots) return std::nullopt;
  return GridCell{*slit, *slot};
}

std::optional<int> DayOfYear(const std::string& text) {
  // The bounds are inclusive: 1 and 366 pass, 0 and 367 do not.
  const auto day = WholeNumberIn(text, 1, 366);
  if (!day) return std::nullopt;
  return static_cast<int>(*day);
}

std::optional<std::string> CheckProcessOptions(const ProcessOptions& o) {
  // An empty --day means no filter and passes.
  if (!o.day.empty() && !DayOfYear(o.day))
    return OptionMistake("--day", o.day,
                         "expected a day of the year, a whole number from 1 to 366.");
  if (auto m = CheckWholeNumber("--zero", o.zero, kMinStep, kMaxStep)) return m;
  if (auto m = CheckWholeNumber("--calstep", o.calStep, kMinStep, kMaxStep)) return m;
  if (auto m = CheckWholeNumber("--step-range", o.stepRange, kMinStepRange, kMaxStepRange))
    return m;
  if (auto m = CheckOzoneTemperature(o.o3Temp)) return m;
  for (const std::string& text : o.uncheck)
    if (!ParseGridCell(text))
      return OptionMistake("--uncheck", text, "expected SLIT:SLOT, slit 0 to 5 and slot 1 to 20.");
  // markOzone is already an int, so only its sign is checked.
  if (o.markOzone < 0)
    return OptionMistake("--mark-ozone", std::to_string(o.markOzone),
                         "expected a whole number, 0 or more.");
  // The path checks run last, after every value is known to convert.
  return CheckPaths(o);
}

}  // namespace gc
