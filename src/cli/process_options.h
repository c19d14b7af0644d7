#pragma once

#include <string>
#include <vector>

// The options of one headless processing run of a dispersion test, as typed on the command line.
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

}  // namespace gc
