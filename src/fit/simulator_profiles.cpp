#include "fit/simulator_profiles.h"

#include <array>
#include <cmath>
#include <iterator>
#include <random>

#include "shell/format.h"
#include "shell/scan_table.h"

namespace gc {

namespace {

// A lamp line of the real tests: the slits it is always scanned on, those it is scanned on now
// and then, its typical peak counts and whether every test has it.
struct RealLine {
  EmissionLine line;
  unsigned always, sometimes;
  double typicalPeak;
  bool core;
};

// From the scans of data/real: 2893.6 on slits 0 and 1, 2967.28 on three or four of slits 0 to
// 3, 3080.822 on three to five slits, 3133.167 on five or six, the next three on all six,
// 3499.952 on slits 1 to 5 and the last on slit 5; peak counts per line differ by a factor of
// two to four between tests.
const RealLine kRealLines[] = {
    {{'1', 2893.60, "Hg", 0, 0}, 0x03, 0x00, 25000, false},
    {{'3', 2967.28, "Hg", 0, 0}, 0x01, 0x0e, 110000, false},
    {{'7', 3080.822, "Cd", 0, 0}, 0x00, 0x3f, 5000, false},
    {{'8', 3133.167, "Cd", 0, 0}, 0x0d, 0x32, 20000, true},
    {{'9', 3261.055, "Cd", 0, 0}, 0x3f, 0x00, 150000, true},
    {{'c', 3341.48, "Hg", 0, 0}, 0x3f, 0x00, 35000, true},
    {{'d', 3403.652, "Cd", 0, 0}, 0x3f, 0x00, 130000, true},
    {{'f', 3499.952, "Cd", 0, 0}, 0x3e, 0x00, 4000, false},
    {{'g', 3610.51, "Cd", 0, 0}, 0x20, 0x00, 175000, false},
};

}  // namespace

void ApplyRealisticProfile(SimulationSettings& settings, std::uint64_t instrumentSeed) {
  std::mt19937_64 rng(instrumentSeed ^ 0x7ea115171cULL);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const auto logUniform = [&](double lo, double hi) {
    return lo * std::exp(std::log(hi / lo) * unit(rng));
  };
  settings.customLines.clear();
  constexpr std::size_t kLines = std::size(kRealLines);
  std::array<bool, kLines> kept{};
  std::array<EmissionLine, kLines> lines{};
  std::size_t count = 0;
  for (std::size_t k = 0; k < kLines; ++k) {
    // The draws are made for every line, so that leaving one out changes no other line.
    const RealLine& real = kRealLines[k];
    kept[k] = real.core || unit(rng) < 0.75;
    unsigned slits = real.always;
    for (int s = 0; s < kSlitCount; ++s) {
      const bool sometimes = unit(rng) < 0.7;
      if ((real.sometimes >> s & 1u) && sometimes) slits |= 1u << s;
    }
    // A line drawn on no slit of its "sometimes" set is scanned on the last of them.
    for (int s = kSlitCount - 1; slits == 0 && s >= 0; --s)
      if (real.sometimes >> s & 1u) slits = 1u << s;
    lines[k] = real.line;
    lines[k].peakCounts = real.typicalPeak * logUniform(0.5, 2.0);
    lines[k].slits = slits;
    count += kept[k];
  }
  // Real tests have five lines at least: the first lines left out are taken back.
  for (std::size_t k = 0; k < kLines && count < 5; ++k)
    if (!kept[k]) {
      kept[k] = true;
      ++count;
    }
  for (std::size_t k = 0; k < kLines; ++k)
    if (kept[k]) settings.customLines.push_back(lines[k]);
  settings.lineWavelengthError = logUniform(0.025, 0.09);
  settings.lineErrorSeed = instrumentSeed;
  settings.scanAsymmetry = 5.0 * unit(rng);
  settings.modelMisfit = 0.03 * (2 * unit(rng) - 1);
  settings.noise = 1.0 + unit(rng);
}

std::string RealisticProfileDescription(const SimulationSettings& s) {
  std::string lines;
  int scans = 0;
  for (const EmissionLine& line : s.customLines) {
    lines += (lines.empty() ? "" : ", ") + FormatGeneral(line.wavelength);
    for (int k = 0; k < kSlitCount; ++k) scans += line.slits >> k & 1u;
  }
  return Format(
      "realistic: %zu lamp lines (%s) on %d slit cells, line errors %.3f A, asymmetry "
      "%.1f steps, noise %.2f, model misfit %+.3f A",
      s.customLines.size(), lines.c_str(), scans, s.lineWavelengthError, s.scanAsymmetry, s.noise,
      s.modelMisfit);
}

}  // namespace gc
