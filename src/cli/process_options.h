#pragma once

#include <optional>
#include <string>
#include <vector>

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
  std::string json;    // "-" (or /dev/stdout) for standard output
  std::string pdf;     // the calibration report; "-" for standard output
  bool quiet = false;  // leave the text blocks out
};

// The values the options accept. ZERO and the cal step are micrometer steps (the scans of the
// instrument lie between 0 and 9999); the step range is that of the window's spin box; the ozone
// temperature is that of the laboratory measurements behind the temperature-dependent ozone
// cross-sections, 193 K to 293 K.
inline constexpr int kMinStep = 0, kMaxStep = 9999;
inline constexpr int kMinStepRange = 4, kMaxStepRange = 50;
inline constexpr double kMinOzoneTemperature = -80.15, kMaxOzoneTemperature = 19.85;  // Celsius

struct GridCell {
  int slit;
  int slot;
};

// "SLIT:SLOT" with a slit 0 to 5 and a slot 1 to 20; nothing when the text is not such a cell.
std::optional<GridCell> ParseGridCell(const std::string& text);

// Checks every option before anything is loaded or written: the numbers convert and lie in their
// ranges, the cells exist, the test directory can be listed, an old constants file can be read,
// and the directories that outputs go into exist. Gives the message of the first mistake, which
// starts with "gratingcal: ", or nothing when all is well.
std::optional<std::string> CheckProcessOptions(const ProcessOptions& options);

}  // namespace gc
