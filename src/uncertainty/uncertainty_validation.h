#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "fit/simulator.h"
#include "shell/scan_table.h"

// Checks the predicted uncertainties against simulated tests of one known truth: many noisy
// tests that differ only in their seed are processed as an operator would, and the predicted
// uncertainty of each slit's wavelength at the ozone step is compared with the wavelength's
// actual error against the truth, and that of the ozone sum with the sum's scatter and with its
// error against the sum of the true wavelengths and line width.
namespace gc {

struct ValidationSettings {
  bool cubic = true;
  LineSet lines = LineSet::All;
  int seeds = 200;
  std::uint64_t firstSeed = 1;
  double noise = 1.0;
  double lineWavelengthError = 0.0;  // the simulator's imperfections, 0 for none
  double scanAsymmetry = 0.0;
  // Each test drawn from the realistic profile (its own instrument per seed) instead.
  bool realistic = false;
  // The simulated tests are written below this directory, one at a time, and removed again.
  std::string workDirectory;
};

struct ValidationFigures {
  int runs = 0;         // tests processed with every figure available
  int unavailable = 0;  // tests where a slit or the ozone sum had no uncertainty
  int failed = 0;       // tests whose processing stopped with an error
  std::array<double, kSlitCount> predicted{};  // root mean square of the predicted u
  std::array<double, kSlitCount> error{};      // root mean square of fitted - true
  std::array<double, kSlitCount> bias{};       // mean of fitted - true
  std::array<double, kSlitCount> scatter{};    // standard deviation of the fitted wavelength
  double ozonePredicted = 0;                   // root mean square of the predicted u
  double ozoneScatter = 0;                     // standard deviation of the ozone sum
  double ozoneMean = 0;
  double ozoneError = 0;  // root mean square of the sum minus the true sum
  double ozoneBias = 0;   // mean of the sum minus the true sum
  double meanDof = 0;     // of slit 3's wavelength fit (the joint fit's in the cubic mode)
};

ValidationFigures ValidateUncertainty(const ValidationSettings& settings);

}  // namespace gc
