// Validation of the calibration uncertainty: for each configuration (quadratic or cubic fit, all
// or few lamp lines) it processes many simulated tests of one truth that differ only in their
// seed and prints, per slit, the predicted uncertainty of the wavelength at ZERO + CalStep
// against the wavelength's actual error, and for the ozone sum the predicted uncertainty against
// the sum's scatter. Usage: bench_uncertainty [SEEDS] (200 by default).
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "uncertainty/uncertainty_validation.h"

int main(int argc, char** argv) {
  using namespace gc;
  const int seeds = argc > 1 ? std::atoi(argv[1]) : 200;
  const std::filesystem::path work = std::filesystem::temp_directory_path() /
                                     ("gratingcal-validation-" + std::to_string(getpid()));
  std::filesystem::create_directories(work);

  for (bool cubic : {false, true}) {
    for (LineSet lines : {LineSet::All, LineSet::Few}) {
      ValidationSettings settings;
      settings.cubic = cubic;
      settings.lines = lines;
      settings.seeds = seeds;
      settings.workDirectory = work.string();
      const auto start = std::chrono::steady_clock::now();
      const ValidationFigures f = ValidateUncertainty(settings);
      const double seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      std::printf(
          "%s, %s lines: %d tests used, %d with a figure n/a, %d failed, mean dof %.1f, %.1f s\n",
          cubic ? "cubic" : "quadratic", LineSetName(lines), f.runs, f.unavailable, f.failed,
          f.meanDof, seconds);
      std::printf("  slit  predicted u  rms error  bias     scatter  u/rms error  u/scatter\n");
      for (int s = 0; s < kSlitCount; ++s)
        std::printf("  %d     %.4f       %.4f     %+.4f  %.4f   %.2f         %.2f\n", s,
                    f.predicted[s], f.error[s], f.bias[s], f.scatter[s],
                    f.error[s] > 0 ? f.predicted[s] / f.error[s] : 0.0,
                    f.scatter[s] > 0 ? f.predicted[s] / f.scatter[s] : 0.0);
      std::printf(
          "  ozone sum: predicted u %.5f, scatter %.5f, u/scatter %.2f, rms error %.5f (bias "
          "%+.5f), u/rms error %.2f (mean %.4f)\n\n",
          f.ozonePredicted, f.ozoneScatter,
          f.ozoneScatter > 0 ? f.ozonePredicted / f.ozoneScatter : 0.0, f.ozoneError, f.ozoneBias,
          f.ozoneError > 0 ? f.ozonePredicted / f.ozoneError : 0.0, f.ozoneMean);
      std::fflush(stdout);
    }
  }
  std::filesystem::remove_all(work);
  return 0;
}
