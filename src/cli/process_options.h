#pragma once

#include <optional>
#include <string>
#include <vector>

#include "shell/model.h"

// The options of one headless processing run of a dispersion test, as typed on the command line,
// and their checks.
namespace gc {

struct ProcessOptions {
  std::string directory;
  std::string day;  // --day: the day filter's text
  bool ignoreStepWarnings = false;
  std::vector<std::string> zero, calStep, stepRange, o3Temp;  // at most one each
  bool cubic = false;
  bool serdyuchenko = false;
  bool checkedOnly = false;
  std::vector<std::string> uncheck;  // "SLIT:SLOT"
  std::string oldDcf;
  std::string oldTest;  // an old test's directory, processed with the same settings
  int markOzone = 0;
  std::string dcf;
  std::string out;
  std::string json;     // "-" (or /dev/stdout) for standard output
  std::string pdf;      // the calibration report; "-" for standard output
  bool quiet = false;   // leave the text blocks out
  bool strict = false;  // a run whose calibration is incomplete fails instead of being partial
  // Write the constants files and reports of a run that did not fit every slit all the same.
  bool savePartial = false;
  // --zero and --calstep are the values of a test without header values only (a campaign's or a
  // history's): a test with its own header file or scan trailers keeps its own. Otherwise they
  // are typed after loading too, where the test has header values: the cal-step what-if.
  bool stepsOnlyWithoutHeader = false;
};

// The values the options accept. ZERO and the cal step are micrometer steps (kMinStep to
// kMaxStep, as in the header file); the step range is that of the window's spin box; the ozone
// temperature is that of the laboratory measurements behind the temperature-dependent ozone
// cross-sections, 193 K to 293 K.
inline constexpr int kMinStepRange = 4, kMaxStepRange = 50;
inline constexpr double kMinOzoneTemperature = -80.15, kMaxOzoneTemperature = 19.85;  // Celsius

struct GridCell {
  int slit;
  int slot;
};

// "SLIT:SLOT" with a slit 0 to 5 and a slot 1 to 20; nothing when the text is not such a cell.
std::optional<GridCell> ParseGridCell(const std::string& text);

// The day of the year that --day gives: a whole number from 1 to 366; nothing otherwise.
std::optional<int> DayOfYear(const std::string& text);

// Checks every option before anything is loaded or written: the numbers convert and lie in their
// ranges, the cells exist, the test directory can be listed, an old constants file is one, the
// directories that outputs go into exist and at most one output is standard output. Gives the
// first mistake in the words of OptionMistake ("--zero 12x: expected ..."), or nothing when all
// is well.
std::optional<std::string> CheckProcessOptions(const ProcessOptions& options);

// "DIR: no such directory." or "DIR: not a directory." (or the system's reason); empty for a
// directory.
std::string DirectoryMistake(const std::string& directory);
// The mistake of an option naming a directory that outputs go into ("--out DIR: no such
// directory."); nothing for an empty name or a directory.
std::optional<std::string> CheckOutputDirectory(const std::string& option,
                                                const std::string& directory);
// The mistake of an output file: an empty name, a directory, or a directory that does not exist.
std::optional<std::string> CheckOutputFile(const std::string& option, const std::string& file);
// The mistake of a test directory that is none or cannot be listed.
std::optional<std::string> CheckTestDirectory(const std::string& directory);

}  // namespace gc
