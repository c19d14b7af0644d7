#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "history/history_test.h"
#include "uncertainty/calibration_comparison.h"

// Two consecutive tests of one instrument compared: both calibrations at the later test's
// ZERO + CalStep, the six differences against both covariances in one chi-square test, the
// ozone sum's difference and what it means for total ozone; and whether the constants in force
// were replaced between them.
namespace gc {

struct HistoryPair {
  std::size_t earlier = 0, later = 0;  // indices into the list of tests
  std::optional<double> years;         // the time between their first scan days
  // later - earlier, as `process --old-test` compares a test with an old one.
  std::optional<OldConstantsComparison> comparison;
  std::string why;  // why there is no comparison
  // Whether the constants files of the two folders differ; nothing when a folder has none.
  std::optional<bool> constantsChanged;
};

// Compares two evaluated tests of one instrument, as `process DIR --old-test OLD` does: the later
// test's model with the earlier one as its old test.
HistoryPair CompareTests(const HistoryTest& earlier, const HistoryTest& later);

// Whether two constants files hold different constants: any coefficient, or the ZERO or cal
// step of their trailers.
bool ConstantsDiffer(const DispersionConstants& a, const DispersionConstants& b);

}  // namespace gc
