#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// A synthetic dispersion test with known truth: an instrument whose six exit slits sit where the
// grating model puts them (with chosen offset corrections), a smooth relation between the
// micrometer step and the grating angle, and lamp-line scans recorded as the instrument records
// them (triangular line profiles on a dark floor, detector dead time, counting noise).
namespace gc {

// One lamp line: its wavelength in air (Angstrom), the element and the peak counts of its scans.
struct EmissionLine {
  char id;  // the line's character in the scan file names
  double wavelength;
  const char* element;
  double peakCounts;
};

// The mercury, cadmium and zinc lines between 2890 and 3660 Angstrom that the simulator knows.
const std::vector<EmissionLine>& EmissionLines();

enum class LineSet { All, Ozone, Few };
const char* LineSetName(LineSet set);  // "all", "ozone", "few"

struct SimulationSettings {
  std::string instrument = "999";
  std::uint64_t seed = 1;
  double noise = 1.0;  // 0 none, 1 counting (Poisson) noise, other values scale it
  LineSet lines = LineSet::All;
  std::array<double, 6> offsets{0.0, 0.02, -0.015, 0.01, -0.02, 0.03};
  int zero = 2669;
  int calStep = 138;
  // Lines to scan instead of the lamp lines, all of them whatever `lines` says; empty for the
  // lamp lines. Benchmarks use it for a test of 20 lines on all six slits.
  std::vector<EmissionLine> customLines;
  // Imperfections of a real test. Each lamp line's wavelength is off its tabulated value by an
  // error drawn once per line (normal, this standard deviation in Angstrom) and shared by all six
  // slits: the instrument sees the line there, the scan files and the line table keep the
  // tabulated value. The errors come from `lineErrorSeed`, or from `seed` when that is 0, so
  // that two tests of one lamp can share them.
  double lineWavelengthError = 0.0;
  std::uint64_t lineErrorSeed = 0;
  // Backlash: the backward half of every scan sees the line profile this many steps higher than
  // the forward half. The halves sit half of it either side of the true centre, so the line's
  // mean position is unchanged and only its recorded shape suffers.
  double scanAsymmetry = 0.0;
  // Every slit sees every wavelength this many Angstrom higher than the grating model says: a
  // uniform shift of the wavelength scale, for tests of whether a comparison finds it.
  double wavelengthShift = 0.0;
  // The scan date that the file names and the header carry: lines 1 to 9 on this day of the
  // year, the rest on the next. The names hold the year's last two digits.
  int year = 2024;
  int dayOfYear = 152;
  // How the test lies in the folder, as archives hold tests of older and newer instrument
  // software.
  struct ArchiveShape {
    bool trailer = true;         // "eof" and the trailer (slit, ZERO, CalStep, TE, ND) after rows
    bool header = true;          // the header file dsp.<instrument>
    bool twoDigitNames = false;  // names "w" + the line's number 1 to 17 + slit + day + year
    double temperature = 21.0;   // the trailers' TE, deg C
    // A repeat scan of the first line on this slit, two days after the test and this much
    // colder, seeing the line `repeatShift` steps higher; -1 for none.
    int repeatSlit = -1;
    double repeatCooler = 4.0;
    double repeatShift = -3.0;
    int emptySlit = -1;  // a slit without any scan; -1 for none
  } archive;
};

inline constexpr double kSimulatedDeadTime = 3.5e-8;
inline constexpr double kSimulatedDarkCounts = 100.0;
inline constexpr double kSimulatedLineBase = 11.0;     // base width of a line profile, Angstrom
inline constexpr int kSimulatedRows = 62;              // 31 forward, then 31 backward
inline constexpr int kSimulatedRowSpacing = 10;        // steps between rows
inline constexpr int kSimulatedFirstStepOffset = 150;  // first row below the expected centre
inline constexpr int kSimulatedStepLimit = 10000;      // the micrometer's range 0..limit

// The simulated instrument's geometry.
class SimulatedInstrument {
 public:
  explicit SimulatedInstrument(const SimulationSettings& settings);
  // Grating angle (radians) at a micrometer step.
  double GratingAngle(double step) const;
  // The wavelength that reaches the slit at a step.
  double Wavelength(int slit, double step) const;
  // The step at which the slit sees the wavelength, unrounded.
  double StepOfWavelength(int slit, double wavelength) const;
  // Angstrom per step on the slit at a step.
  double Dispersion(int slit, double step) const;

 private:
  std::array<double, 6> theta_{};
  double referenceStep_;
  double shift_;
};

struct SimulatedScan {
  std::string name;
  bool repeat = false;  // the archive's repeat scan, which replaces an earlier one
  int slit = 0;
  char lineId = ' ';
  double wavelength = 0;
  double lineError = 0;   // the line's true wavelength minus `wavelength`, Angstrom
  double trueCentre = 0;  // steps
  int firstStep = 0;
  double baseWidth = 0;  // steps
  double peakCounts = 0;
};

struct Simulation {
  SimulationSettings settings;
  std::vector<SimulatedScan> scans;
  // The true wavelength of every slit at steps ZERO + CalStep - 4 .. ZERO + CalStep + 4.
  std::vector<std::pair<int, std::array<double, 6>>> slitWavelengths;
};

// The step-to-angle relation in words and numbers, for the record of the truth.
std::string StepToAngleDescription(const SimulationSettings& settings);

// Works out the scans of a test without writing anything.
Simulation PlanSimulation(const SimulationSettings& settings);

// Writes the scan files and the header file dsp.<instrument> into `directory`,
// which must be empty or not exist yet. Raises std::runtime_error on bad settings or a file
// that cannot be written.
Simulation WriteSimulatedTest(const std::string& directory, const SimulationSettings& settings);

}  // namespace gc
