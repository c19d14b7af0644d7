#pragma once

#include <memory>
#include <string>
#include <vector>

#include "shell/model.h"

// An old dispersion test processed with the settings of the test at hand, so that the two
// calibrations, and both covariances, can be compared.
namespace gc {

struct OldTestRun {
  std::shared_ptr<Model> model;  // none when the test could not be processed
  std::string error;                   // why not
  std::vector<std::string> warnings;   // what processing the old test warned of, in order
};

// Loads every scan file of `directory` as the file list shows it and processes the test with
// the mode (Cubic), the cross-sections, the ozone temperature and the step range of `settings`;
// ZERO and the cal step are the old test's own (its header file's). Step warnings are answered
// as `ignoreStepWarnings` says. Nobody is asked anything.
OldTestRun ProcessOldTest(const std::string& directory, const Model& settings,
                          bool ignoreStepWarnings = false);

}  // namespace gc
