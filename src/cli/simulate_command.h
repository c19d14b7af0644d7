#pragma once

#include <iosfwd>
#include <string>

// `gratingcal simulate OUTDIR [options]`: writes a synthetic dispersion test with its truth.
namespace gc {

struct SimulateOptions {
  std::string directory;
  std::string instrument = "999";
  unsigned long long seed = 1;
  double noise = 1.0;
  std::string lines = "all";  // all, ozone or few
  std::string offsets;        // "p0,p1,p2,p3,p4,p5"; empty for the defaults
  int zero = 2669;
  int calStep = 138;
  double lineError = 0.0;                // A: sd of the lamp lines' shared wavelength errors
  unsigned long long lineErrorSeed = 0;  // 0: the errors come from the seed
  double asymmetry = 0.0;                // steps: backward half of each scan against forward
  double shift = 0.0;                    // A: uniform shift of the wavelength scale
  std::string date;                      // "YYYY-DDD": the first scan day; empty for 2024-152
  // The shape of an archived test: no trailers, no header file, names with two-digit line
  // numbers, the trailers' temperature, a repeat scan on a slit, a slit without scans.
  bool noTrailer = false;
  bool noHeader = false;
  bool twoDigitNames = false;
  double temperature = 21.0;
  int repeatScan = -1;
  int emptySlit = -1;
};

// Runs the command; returns the exit status (0 written, 1 an error, 2 bad options).
int RunSimulateCommand(const SimulateOptions& options, std::ostream& out, std::ostream& err);

}  // namespace gc
