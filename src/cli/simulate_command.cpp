#include "cli/simulate_command.h"

#include <exception>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>

#include "fit/simulator.h"
#include "shell/text_convert.h"

namespace gc {

namespace {

// Six comma-separated decimal numbers, slit 0 first.
bool ParseOffsets(const std::string& text, std::array<double, 6>& offsets) {
  std::stringstream in(text);
  std::string item;
  int k = 0;
  while (std::getline(in, item, ',')) {
    if (k == 6) return false;
    try {
      offsets[k++] = ToDecimal(item);
    } catch (const ConversionError&) {
      return false;
    }
  }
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

int RunSimulateCommand(const SimulateOptions& options, std::ostream& out, std::ostream& err) {
  SimulationSettings settings;
  settings.instrument = options.instrument;
  settings.seed = options.seed;
  settings.noise = options.noise;
  settings.zero = options.zero;
  settings.calStep = options.calStep;
  settings.lineWavelengthError = options.lineError;
  settings.lineErrorSeed = options.lineErrorSeed;
  settings.scanAsymmetry = options.asymmetry;
  settings.wavelengthShift = options.shift;
  if (options.lines == "all") {
    settings.lines = LineSet::All;
  } else if (options.lines == "ozone") {
    settings.lines = LineSet::Ozone;
  } else if (options.lines == "few") {
    settings.lines = LineSet::Few;
  } else {
    err << "gratingcal: --lines must be all, ozone or few, not \"" << options.lines << "\".\n";
    return 2;
  }
  if (!options.offsets.empty() && !ParseOffsets(options.offsets, settings.offsets)) {
    err << "gratingcal: --offsets needs six comma-separated numbers p0,..,p5, not \""
        << options.offsets << "\".\n";
    return 2;
  }
  try {
    const Simulation sim = WriteSimulatedTest(options.directory, settings);
    const std::string truthPath = options.directory + "/truth.json";
    std::ofstream truth(truthPath);
    truth << TruthJson(sim).dump(1) << '\n';
    truth.close();
    if (!truth) throw std::runtime_error("Cannot write " + truthPath + ".");
    out << "Wrote " << sim.scans.size() << " scan files, dsp." << settings.instrument
        << " and truth.json into " << options.directory << ".\n";
  } catch (const std::exception& e) {
    err << "gratingcal: error: " << e.what() << '\n';
    return 1;
  }
  return 0;
}

}  // namespace gc
