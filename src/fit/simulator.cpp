#include "fit/simulator.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>
#include <sstream>
#include <stdexcept>

#include "fit/grating_model.h"
#include "platform/paths.h"
#include "shell/format.h"
#include "shell/text_file.h"

namespace gc {

namespace {

// The slit that the step-to-angle relation is laid out for, and what it sees at the ozone step.
constexpr int kReferenceSlit = 3;
constexpr double kReferenceWavelength = 3135.0;  // Angstrom at step ZERO + CalStep
constexpr double kReferenceDispersion = 0.0686;  // Angstrom per step there
constexpr double kReferenceCurvature = 1.2e-7;   // Angstrom per step squared
constexpr int kExpectedCentreError = 12;  // the expected centre misses by up to this many steps

// sin(t - phi) + sin(t + theta) = 2 sin(t + (theta - phi) / 2) cos((theta + phi) / 2): the
// slit sees K sin(t + delta).
double SlitAmplitude(double theta) {
  return 2.0 * (1e7 / kGrooveDensity) * std::cos((theta + GratingAngleOffset()) / 2.0);
}
double SlitPhase(double theta) {
  return (theta - GratingAngleOffset()) / 2.0;
}

// The sine drive: the micrometer pushes a lever so that the sine of the grating angle (plus a
// fixed phase) is nearly linear in the step, with a small quadratic term from the screw.
struct SineDrive {
  double phase, a0, a1, a2;
};
SineDrive MakeSineDrive() {
  const double theta = SlitAngle(kReferenceSlit, 0.0);
  const double k = SlitAmplitude(theta);
  return {SlitPhase(theta), kReferenceWavelength / k, kReferenceDispersion / k,
          kReferenceCurvature / k};
}

}  // namespace

const char* LineSetName(LineSet set) {
  switch (set) {
    case LineSet::All:
      return "all";
    case LineSet::Ozone:
      return "ozone";
    case LineSet::Few:
      return "few";
  }
  return "?";
}

namespace {

bool InSet(const EmissionLine& line, LineSet set) {
  switch (set) {
    case LineSet::All:
      return true;
    case LineSet::Ozone:
      return line.wavelength < 3410.0;
    case LineSet::Few:
      for (double w : {3080.822, 3133.167, 3341.48, 3403.652})
        if (line.wavelength == w) return true;
      return false;
  }
  return false;
}

// Lines 1 to 9 were scanned on the first day, the rest on the next: the day and the year's last
// two digits as the file names carry them ("15224").
std::string DayOf(const EmissionLine& line, const SimulationSettings& settings, int later = 0) {
  const int day = settings.dayOfYear + (line.id <= '9' ? 0 : 1) + later;
  return Format("%03d%02d", day, settings.year % 100);
}

// The scan file's name: "w", the line's character (or, as older archives name them, its number
// 1 to 17), the slit digit, the day and the year.
std::string ScanName(const EmissionLine& line, int slit, const SimulationSettings& settings,
                     int later = 0) {
  std::string id(1, line.id);
  if (settings.archive.twoDigitNames) {
    const auto& all = EmissionLines();
    for (std::size_t i = 0; i < all.size(); ++i)
      if (all[i].id == line.id) id = std::to_string(i + 1);
  }
  return "w" + id + char('0' + slit) + DayOf(line, settings, later) + "." + settings.instrument;
}

}  // namespace

std::string StepToAngleDescription(const SimulationSettings& settings) {
  return Format(
      "sine drive: sin(t + %.12g) = (%.6f + %.6f s' + %.3g s'^2) / %.6f with s' = step - %d",
      MakeSineDrive().phase, kReferenceWavelength, kReferenceDispersion, kReferenceCurvature,
      SlitAmplitude(SlitAngle(kReferenceSlit, 0.0)), settings.zero + settings.calStep);
}

const std::vector<EmissionLine>& EmissionLines() {
  static const std::vector<EmissionLine> lines{
      {'1', 2893.60, "Hg", 9000},   {'2', 2925.41, "Hg", 3000},   {'3', 2967.28, "Hg", 25000},
      {'4', 2980.62, "Cd", 6000},   {'5', 3021.50, "Hg", 14000},  {'6', 3035.78, "Zn", 5000},
      {'7', 3080.822, "Cd", 2500},  {'8', 3133.167, "Cd", 11000}, {'9', 3261.055, "Cd", 16000},
      {'a', 3282.33, "Zn", 8000},   {'b', 3302.58, "Zn", 9000},   {'c', 3341.48, "Hg", 7000},
      {'d', 3403.652, "Cd", 12000}, {'e', 3466.20, "Cd", 10000},  {'f', 3499.952, "Cd", 9000},
      {'g', 3610.51, "Cd", 15000},  {'h', 3650.15, "Hg", 60000},
  };
  return lines;
}

SimulatedInstrument::SimulatedInstrument(const SimulationSettings& settings)
    : referenceStep_(settings.zero + settings.calStep), shift_(settings.wavelengthShift) {
  for (int k = 0; k < kSlitCount; ++k) {
    const double arg = (kGratingB - kGratingA + kSlitOffsets[k] + settings.offsets[k]) / kGratingR;
    if (!(std::fabs(arg) < 1.0))
      throw std::runtime_error(
          Format("The offset correction %g of slit %d puts the slit outside the grating model.",
                 settings.offsets[k], k));
    theta_[k] = SlitAngle(k, settings.offsets[k]);
  }
}

double SimulatedInstrument::GratingAngle(double step) const {
  static const SineDrive d = MakeSineDrive();
  const double sigma = step - referenceStep_;
  return std::asin(d.a0 + d.a1 * sigma + d.a2 * sigma * sigma) - d.phase;
}

double SimulatedInstrument::Wavelength(int slit, double step) const {
  return WavelengthAtGratingAngle(GratingAngle(step), theta_.at(slit)) + shift_;
}

double SimulatedInstrument::StepOfWavelength(int slit, double wavelength) const {
  static const SineDrive d = MakeSineDrive();
  const double theta = theta_.at(slit);
  const double t = std::asin((wavelength - shift_) / SlitAmplitude(theta)) - SlitPhase(theta);
  const double v = std::sin(t + d.phase);
  const double sigma = (std::sqrt(d.a1 * d.a1 - 4.0 * d.a2 * (d.a0 - v)) - d.a1) / (2.0 * d.a2);
  return referenceStep_ + sigma;
}

double SimulatedInstrument::Dispersion(int slit, double step) const {
  return (Wavelength(slit, step + 1.0) - Wavelength(slit, step - 1.0)) / 2.0;
}

Simulation PlanSimulation(const SimulationSettings& settings) {
  Simulation sim;
  sim.settings = settings;
  const SimulatedInstrument instrument(settings);
  std::mt19937_64 rng(settings.seed);
  std::uniform_int_distribution<int> miss(-kExpectedCentreError, kExpectedCentreError);
  const int span = (kSimulatedRows / 2 - 1) * kSimulatedRowSpacing;

  // The lines' wavelength errors come from a stream of their own, one draw per line of the full
  // list, so that neither the line set nor the error's size changes which line gets which draw.
  std::mt19937_64 lineRng((settings.lineErrorSeed ? settings.lineErrorSeed : settings.seed) ^
                          0x11e7e7707ULL);
  std::normal_distribution<double> lineNormal(0.0, 1.0);

  const bool custom = !settings.customLines.empty();
  for (const EmissionLine& line : custom ? settings.customLines : EmissionLines()) {
    const double lineError = settings.lineWavelengthError * lineNormal(lineRng);
    if (!custom && !InSet(line, settings.lines)) continue;
    for (int slit = 0; slit < kSlitCount; ++slit) {
      const int error = miss(rng);  // drawn for every pair, so the plan is stable
      const double centre = instrument.StepOfWavelength(slit, line.wavelength + lineError);
      const int expected = static_cast<int>(std::lround(centre)) + error;
      const int first = expected - kSimulatedFirstStepOffset;
      if (first < 0 || first + span > kSimulatedStepLimit) continue;
      if (slit == settings.archive.emptySlit) continue;
      SimulatedScan scan;
      scan.name = ScanName(line, slit, settings);
      scan.slit = slit;
      scan.lineId = line.id;
      scan.wavelength = line.wavelength;
      scan.lineError = lineError;
      scan.trueCentre = centre;
      scan.firstStep = first;
      scan.baseWidth = kSimulatedLineBase / instrument.Dispersion(slit, centre);
      scan.peakCounts = line.peakCounts;
      sim.scans.push_back(scan);
      // The repeat scan of the test's first line on its slit, two days later.
      if (slit == settings.archive.repeatSlit &&
          std::none_of(sim.scans.begin(), sim.scans.end() - 1,
                       [slit](const SimulatedScan& s) { return s.slit == slit; })) {
        SimulatedScan again = scan;
        again.name = ScanName(line, slit, settings, 2);
        again.repeat = true;
        again.trueCentre += settings.archive.repeatShift;
        sim.scans.push_back(again);
      }
    }
  }

  const int ozoneStep = settings.zero + settings.calStep;
  for (int step = ozoneStep - 4; step <= ozoneStep + 4; ++step) {
    std::array<double, 6> w{};
    for (int k = 0; k < kSlitCount; ++k) w[k] = instrument.Wavelength(k, step);
    sim.slitWavelengths.emplace_back(step, w);
  }
  return sim;
}

namespace {

// The counts the instrument records at one row: the line's triangle (centred at `centre`) on the
// dark floor, reduced by the detector's dead time, with counting noise.
double RecordedCounts(const SimulatedScan& scan, double centre, int step, double noise,
                      std::mt19937_64& rng) {
  const double half = scan.baseWidth / 2.0;
  const double signal = scan.peakCounts * std::max(0.0, 1.0 - std::fabs(step - centre) / half);
  const double rate = kSimulatedDarkCounts + signal;
  const double mean = rate * std::exp(-rate * kSimulatedDeadTime);
  if (noise == 0.0) return mean;
  std::poisson_distribution<long> poisson(mean);
  const double counted = static_cast<double>(poisson(rng));
  return std::max(0.0, std::round(mean + noise * (counted - mean)));
}

// The scan file of one line on one slit, with the instrument's CR LF line ends.
FileContent ScanFile(const std::filesystem::path& dir, const SimulatedScan& scan,
                     const SimulationSettings& settings, std::mt19937_64& rng) {
  std::string text = Format(" %s \n", FormatGeneral(scan.wavelength).c_str());
  const int half = kSimulatedRows / 2;
  for (int i = 0; i < kSimulatedRows; ++i) {
    const bool forward = i < half;
    const int offset = forward ? i : kSimulatedRows - 1 - i;  // forward, then back
    const int step = scan.firstStep + offset * kSimulatedRowSpacing;
    const double centre = scan.trueCentre + (forward ? -0.5 : 0.5) * settings.scanAsymmetry;
    const double counts = RecordedCounts(scan, centre, step, settings.noise, rng);
    if (settings.noise == 0.0)
      text += Format("%4d%16.3f\n", step, counts);
    else
      text += Format("%4d%13.0f\n", step, counts);
  }
  if (settings.archive.trailer) {
    const double temperature =
        settings.archive.temperature - (scan.repeat ? settings.archive.repeatCooler : 0.0);
    text += Format("eof\nslit  %d \nZERO  %d \nCalStep %d\nTE  %s \nND  0 \n", scan.slit,
                   settings.zero, settings.calStep, FormatGeneral(temperature).c_str());
  } else {
    text += "eof\n";
  }
  return {(dir / scan.name).string(), WithCrLf(text)};
}

}  // namespace

Simulation WriteSimulatedTest(const std::string& directory, const SimulationSettings& settings) {
  namespace fs = std::filesystem;
  if (settings.instrument.empty() || settings.instrument.size() > 8 ||
      !std::all_of(settings.instrument.begin(), settings.instrument.end(),
                   [](char c) { return c >= '0' && c <= '9'; }))
    throw std::runtime_error("The instrument number must be 1 to 8 digits, not \"" +
                             settings.instrument + "\".");
  if (!(settings.noise >= 0.0) || !std::isfinite(settings.noise))
    throw std::runtime_error(Format("The noise scale must be 0 or more, not %g.", settings.noise));
  for (double p : settings.offsets)
    if (!std::isfinite(p)) throw std::runtime_error("An offset correction is not a number.");
  if (!(settings.lineWavelengthError >= 0.0) || !std::isfinite(settings.lineWavelengthError))
    throw std::runtime_error(Format("The lines' wavelength error must be 0 or more, not %g.",
                                    settings.lineWavelengthError));
  if (!std::isfinite(settings.scanAsymmetry) || !std::isfinite(settings.wavelengthShift))
    throw std::runtime_error("The scan asymmetry and the wavelength shift must be numbers.");

  const fs::path dir = platform::PathOf(directory);
  std::error_code ec;
  if (fs::exists(dir, ec)) {
    if (!fs::is_directory(dir, ec))
      throw std::runtime_error(directory + " exists and is not a directory.");
    if (!fs::is_empty(dir, ec))
      throw std::runtime_error(directory +
                               " is not empty; the simulator writes only into a new or empty "
                               "directory, so that no older scan files mix with the new test.");
  } else if (!fs::create_directories(dir, ec)) {
    throw std::runtime_error("Cannot create the directory " + directory + ": " + ec.message());
  }

  Simulation sim = PlanSimulation(settings);
  if (sim.scans.empty())
    throw std::runtime_error("No line of the chosen set falls within the micrometer's range.");

  // The header and every scan file as one set: one lock and one flush of the directory.
  std::vector<FileContent> files;
  if (settings.archive.header)
    files.push_back({(dir / ("dsp." + settings.instrument)).string(),
                     WithCrLf(Format("DSPv3\n%s\n%03d%02d\n%d\n %d \n", settings.instrument.c_str(),
                                     settings.dayOfYear, settings.year % 100, settings.calStep,
                                     settings.zero))});
  std::mt19937_64 rng(settings.seed ^ 0x5eed5eedULL);
  for (const SimulatedScan& scan : sim.scans) files.push_back(ScanFile(dir, scan, settings, rng));
  std::ostringstream noStandardOutput;
  WriteFileSet(files, noStandardOutput);

  return sim;
}

}  // namespace gc
