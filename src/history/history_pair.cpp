/*
 * Compares two tests by running the later test's uncertainty computation with the earlier model as
 * its old test, recording any failure as the reason there is no comparison.
 */
#include "history/history_pair.h"

#include <exception>

namespace gc {

HistoryPair CompareTests(const HistoryTest& a, const HistoryTest& b) {
  HistoryPair pair;
  const auto ta = DecimalYear(a), tb = DecimalYear(b);
  // The gap in years and the constants change are filled even when a test is not evaluated.
  if (ta && tb) pair.years = *tb - *ta;
  if (a.constants && b.constants)
    pair.constantsChanged = ConstantsDiffer(*a.constants, *b.constants);
  if (!a.evaluated() || !b.evaluated()) {
    pair.why = "a test of the pair has no calibration";
    return pair;
  }
  try {
    // A copy, so the shared model of the later test is not given an old test.
    Model m = *b.model;
    m.oldTest = a.model;
    pair.comparison = ComputeCalibrationUncertainty(m).comparison;
  } catch (const std::exception& e) {
    pair.why = e.what();
  }
  // A computation that neither failed nor gave a comparison still gets a reason.
  if (!pair.comparison && pair.why.empty()) pair.why = "the calibrations cannot be compared";
  return pair;
}

bool ConstantsDiffer(const DispersionConstants& a, const DispersionConstants& b) {
  return a.c != b.c || a.zero != b.zero || a.calStep != b.calStep;
}

}  // namespace gc
