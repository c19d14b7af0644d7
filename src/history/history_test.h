#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "scan/scan_day.h"
#include "shell/model.h"
#include "uncertainty/calibration_uncertainty.h"

// One dispersion test of an instrument's history: where it lies, when it was made, what became
// of its run and the figures of its calibration.
namespace gc {

enum class HistoryStatus {
  Ok,        // processed, calibration complete
  Partial,   // processed, a slit not fitted or a sum not computed
  Excluded,  // not evaluated (no header file): listed with the reason, left out of the figures
  Failed,    // the run stopped with an error
};

const char* HistoryStatusName(HistoryStatus status);  // "ok", "partial", "excluded", "failed"

struct HistoryTest {
  std::string directory;  // as given
  std::string folder;     // the directory's own name, which orders tests of one day
  std::string instrument;
  std::optional<ScanDay> firstDay, lastDay;  // of the scan files' names
  bool headerMissing = false;                // the folder has scans but not their header file dsp.N
  HistoryStatus status = HistoryStatus::Failed;
  std::string why;  // why it is excluded or failed, or why it is partial
  int warnings = 0;
  std::string mode;           // "cubic" or "quadratic", as run; empty without a run
  std::string zero, calStep;  // as the run used them
  // The calibration at the test's own ZERO + CalStep: wavelengths, resolutions and sums with
  // their uncertainties, the covariance of the six wavelengths and the quality flag.
  std::optional<CalibrationUncertainty> figures;
  // The instrument's constants file found in the test's folder (the constants in force when the
  // test was made), its contents, or why it cannot be read.
  std::string constantsFile;
  std::optional<DispersionConstants> constants;
  std::string constantsProblem;
  // The record of the run, as `process --json` writes it.
  std::optional<nlohmann::ordered_json> record;
  // The processed model, kept until the comparisons and the drift are made.
  std::shared_ptr<const Model> model;

  bool evaluated() const { return model != nullptr && figures.has_value(); }
};

// The test's date in years: the year plus the fraction of it before the middle of the first scan
// day. Nothing without a dated scan.
std::optional<double> DecimalYear(const HistoryTest& test);

}  // namespace gc
