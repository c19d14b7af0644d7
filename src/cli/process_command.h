#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// `gratingcal process DIR [options]`: what an operator does in the window, headless. Start from
// the window's design defaults, load every scan file of DIR in the file list's order, apply the
// options as if typed or clicked, Process, then Save.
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
  int markOzone = 0;
  std::string dcf;
  std::string out;
  std::string json;
};

// Runs the command; returns the exit status (0 done, 1 an error stopped the run).
int RunProcessCommand(const ProcessOptions& options, std::ostream& out, std::ostream& err);

}  // namespace gc
