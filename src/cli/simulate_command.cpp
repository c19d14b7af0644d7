/*
 * Implements the simulate command. The options are copied into SimulationSettings and checked in
 * full before anything is written: ranges, the date, the offsets, a trial plan of the simulation,
 * and whether the output directory is missing or empty. Only then does WriteSimulatedTest write
 * the scans. The returned Simulation is then turned into truth.json, holding the settings, each
 * scan's true centre and each slit's wavelengths. A mistake in the options gives a usage line and
 * kUsageStatus; any exception while writing gives status 1 with the message on the error stream.
 */
#include "cli/simulate_command.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <sstream>
#include <utility>

#include "cli/usage_mistakes.h"
#include "fit/simulator.h"
#include "platform/paths.h"
#include "shell/format.h"
#include "shell/model.h"
#include "shell/text_convert.h"
#include "shell/text_file.h"

namespace gc {

namespace {

// Six comma-separated decimal numbers, slit 0 first.
bool ParseOffsets(const std::string& text, std::array<double, 6>& offsets) {
  // getline splits the text on commas, one item per field. A seventh item fails the parse, and so
  // does any item ToDecimal rejects by throwing Error.
  std::stringstream in(text);
  std::string item;
  int k = 0;
  while (std::getline(in, item, ',')) {
    if (k == 6) return false;
    try {
      offsets[k++] = ToDecimal(item);
    } catch (const Error&) {
      return false;
    }
  }
  // getline yields no final empty field, so "1,2,3,4,5,6," would count six items; the
  // last-character test refuses it. "1,2,3,4,5" stops at k == 5 and fails, and empty text gives k
  // == 0.
  return k == 6 && (text.empty() || text.back() != ',');
}

// The truth of a simulated test: the settings, the true line centre of every scan file and the
// true wavelength of every slit around the ozone step.
nlohmann::ordered_json TruthJson(const Simulation& sim) {
  const SimulationSettings& s = sim.settings;
  nlohmann::ordered_json j;
  j["instrument"] = s.instrument;
  j["seed"] = s.seed;
  j["noise"] = s.noise;
  j["lines"] = LineSetName(s.lines);
  j["zero"] = s.zero;
  j["calStep"] = s.calStep;
  j["offsetCorrections"] = s.offsets;
  j["lineWavelengthError"] = s.lineWavelengthError;
  // A lineErrorSeed of 0 means the errors are drawn from the main seed, so the truth records the
  // seed actually used rather than 0.
  j["lineErrorSeed"] = s.lineErrorSeed ? s.lineErrorSeed : s.seed;
  j["scanAsymmetry"] = s.scanAsymmetry;
  j["wavelengthShift"] = s.wavelengthShift;
  j["deadTime"] = kSimulatedDeadTime;
  j["darkCounts"] = kSimulatedDarkCounts;
  j["lineBaseWidth"] = kSimulatedLineBase;
  j["rows"] = kSimulatedRows;
  j["rowSpacing"] = kSimulatedRowSpacing;
  j["stepToAngle"] = StepToAngleDescription(s);
  nlohmann::ordered_json files = nlohmann::ordered_json::array();
  for (const SimulatedScan& scan : sim.scans) {
    files.push_back({{"name", scan.name},
                     {"slit", scan.slit},
                     {"wavelength", scan.wavelength},
                     {"lineError", scan.lineError},
                     {"centre", scan.trueCentre},
                     {"firstStep", scan.firstStep},
                     {"baseWidthSteps", scan.baseWidth},
                     {"peakCounts", scan.peakCounts}});
  }
  j["files"] = files;
  nlohmann::ordered_json slits = nlohmann::ordered_json::array();
  for (const auto& [step, w] : sim.slitWavelengths)
    slits.push_back({{"step", step}, {"wavelengths", w}});
  j["slitWavelengths"] = slits;
  return j;
}

}  // namespace

namespace {

// An ordinal date "YYYY-DDD" from 1970 to 2069 (the two digits of the file names' years), whose
// next day falls in the same year, since the second half of the lines is scanned then.
bool ParseScanDate(const std::string& text, SimulationSettings& settings) {
  // The shape is checked first: exactly eight characters, '-' at index 4 and digits everywhere
  // else. This way WholeNumberIn only ever sees digit strings such as "2024" and "152".
  if (text.size() != 8 || text[4] != '-') return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (i != 4 && (text[i] < '0' || text[i] > '9')) return false;
  const auto year = WholeNumberIn(text.substr(0, 4), 1970, 2069);
  if (!year) return false;
  // Gregorian leap rule. The day's upper bound is one less than the length of the year, so the
  // next day stays in the same year: 2024 allows days 1 to 365, and 2023 allows 1 to 364.
  const bool leap = (*year % 4 == 0 && *year % 100 != 0) || *year % 400 == 0;
  const auto day = WholeNumberIn(text.substr(5), 1, leap ? 365 : 364);
  if (!day) return false;
  settings.year = static_cast<int>(*year);
  settings.dayOfYear = static_cast<int>(*day);
  return true;
}

// The settings of the options, or the first mistake among them; every option and the output
// directory are checked before anything is written.
std::optional<std::string> CheckSimulateOptions(const SimulateOptions& options,
                                                SimulationSettings& settings) {
  // The settings are filled in before they are checked. When a mistake is returned, `settings` is
  // only partly set and should not be used.
  settings.instrument = options.instrument;
  settings.seed = options.seed;
  settings.noise = options.noise;
  settings.zero = options.zero;
  settings.calStep = options.calStep;
  settings.lineWavelengthError = options.lineError;
  settings.lineErrorSeed = options.lineErrorSeed;
  settings.scanAsymmetry = options.asymmetry;
  settings.wavelengthShift = options.shift;
  settings.archive.trailer = !options.noTrailer;
  settings.archive.header = !options.noHeader;
  settings.archive.twoDigitNames = options.twoDigitNames;
  settings.archive.temperature = options.temperature;
  settings.archive.repeatSlit = options.repeatScan;
  settings.archive.emptySlit = options.emptySlit;
  // A value of -1 means the option was not given. Any other value must be a slit index.
  for (const auto& [option, slit] : {std::pair{"--repeat-scan", options.repeatScan},
                                     std::pair{"--empty-slit", options.emptySlit}})
    if (slit != -1 && (slit < 0 || slit >= kSlitCount))
      return OptionMistake(option, std::to_string(slit), "expected a slit from 0 to 5.");
  // Both options at -1 pass this test, because the first condition checks for -1.
  if (options.repeatScan != -1 && options.repeatScan == options.emptySlit)
    return OptionMistake("--repeat-scan", std::to_string(options.repeatScan),
                         "that slit is the one --empty-slit leaves without scans.");
  // isfinite refuses NaN and infinity, since NaN would get through both range comparisons.
  if (!std::isfinite(options.temperature) || options.temperature < -50 || options.temperature > 80)
    return OptionMistake("--temperature", FormatGeneral(options.temperature),
                         "expected a decimal number from -50 to 80.");
  const std::string& n = options.instrument;
  if (n.empty() || n.size() > 8 ||
      !std::all_of(n.begin(), n.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return OptionMistake("--instrument", n, "expected 1 to 8 digits.");
  // !(noise >= 0) is true for a negative value and for NaN alike, and isfinite then excludes
  // +infinity.
  if (!(options.noise >= 0) || !std::isfinite(options.noise))
    return OptionMistake("--noise", FormatGeneral(options.noise),
                         "expected a decimal number, 0 or more.");
  for (const auto& [option, value] :
       {std::pair{"--zero", options.zero}, std::pair{"--calstep", options.calStep}})
    if (value < kMinStep || value > kMaxStep)
      return OptionMistake(option, std::to_string(value), ExpectedWholeNumber(kMinStep, kMaxStep));
  if (!(options.lineError >= 0) || !std::isfinite(options.lineError))
    return OptionMistake("--line-error", FormatGeneral(options.lineError),
                         "expected a decimal number, 0 or more.");
  for (const auto& [option, value] :
       {std::pair{"--asymmetry", options.asymmetry}, std::pair{"--shift", options.shift}})
    if (!std::isfinite(value))
      return OptionMistake(option, FormatGeneral(value), "expected a decimal number.");
  if (options.lines == "all") {
    settings.lines = LineSet::All;
  } else if (options.lines == "ozone") {
    settings.lines = LineSet::Ozone;
  } else if (options.lines == "few") {
    settings.lines = LineSet::Few;
  } else {
    return OptionMistake("--lines", options.lines, "expected all, ozone or few.");
  }
  if (!options.date.empty() && !ParseScanDate(options.date, settings))
    return OptionMistake("--date", options.date,
                         "expected a date YYYY-DDD (year 1970 to 2069, day of the year) whose "
                         "next day is in the same year.");
  if (!options.offsets.empty() && !ParseOffsets(options.offsets, settings.offsets))
    return OptionMistake("--offsets", options.offsets,
                         "expected six comma-separated decimal numbers p0,..,p5.");
  // Offsets beyond the grating model, or settings that put every line off the micrometer.
  try {
    // A trial plan checks the settings the way the writer will use them. An empty list of scans is
    // reported against --zero, and an exception from the planner is reported against --offsets.
    if (PlanSimulation(settings).scans.empty())
      return OptionMistake("--zero", std::to_string(options.zero),
                           "with the cal step " + std::to_string(options.calStep) +
                               " no line of the chosen set falls within the micrometer's steps.");
  } catch (const std::exception& e) {
    std::string why = e.what();
    // The first letter of the planner's message is lowered so that it reads as the tail of the
    // usage mistake. The unsigned char cast keeps tolower defined for negative char values.
    if (!why.empty()) why[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(why[0])));
    return OptionMistake("--offsets", options.offsets.empty() ? "(default)" : options.offsets, why);
  }
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status status = fs::status(platform::PathOf(options.directory), ec);
  // status with an error code does not throw. A directory that does not exist passes the check,
  // and anything other than a directory is refused.
  if (status.type() == fs::file_type::not_found) return std::nullopt;
  if (status.type() != fs::file_type::directory) return options.directory + ": not a directory.";
  if (!fs::is_empty(platform::PathOf(options.directory), ec))
    return options.directory +
           ": not empty; the simulator writes only into a new or empty directory, so that no "
           "older scan files mix with the new test.";
  return std::nullopt;
}

}  // namespace

int RunSimulateCommand(const SimulateOptions& options, std::ostream& out, std::ostream& err) {
  SimulationSettings settings;
  // On a mistake the command returns before WriteSimulatedTest, so nothing reaches the disk.
  if (const auto mistake = CheckSimulateOptions(options, settings)) {
    err << UsageLine("simulate", *mistake) << '\n';
    return kUsageStatus;
  }
  try {
    const Simulation sim = WriteSimulatedTest(options.directory, settings);
    const std::string truthPath = options.directory + "/truth.json";
    try {
      // WriteFile is given a throwaway stream, so nothing it would print reaches the command's
      // output.
      std::ostringstream noStandardOutput;
      WriteFile(truthPath, TruthJson(sim).dump(1) + '\n', noStandardOutput);
    } catch (const Error&) {
      // The library's Error is replaced by a message that names the path. The outer handler then
      // catches it like any other failure and returns status 1.
      throw std::runtime_error("Cannot write " + truthPath + ".");
    }
    // The dsp file is named in the summary only when the settings asked for a header file, that
    // is, when --no-header was not given.
    out << "Wrote " << sim.scans.size() << " scan files, "
        << (settings.archive.header ? "dsp." + settings.instrument + " and " : std::string())
        << "truth.json into " << options.directory << ".\n";
  } catch (const std::exception& e) {
    err << "gratingcal: error: " << e.what() << '\n';
    return 1;
  }
  return 0;
}

}  // namespace gc
