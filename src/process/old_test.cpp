/*
 * Processes an old dispersion test with no one at the screen. A fresh model is pointed at the
 * directory and its listed scan files are loaded. The caller's mode, cross-section,
 * ozone-temperature and step-range controls are copied onto it, and then Process runs. A
 * GatheringOperator collects every warning and answers each prompt by itself. An exception ends
 * the run with its message. A run left with no processed mode, or with an incomplete fit, becomes
 * an error as well, and the model is handed back only when no error was set.
 */
#include "process/old_test.h"

#include <exception>
#include <filesystem>

#include "platform/paths.h"
#include "process/processing_driver.h"
#include "scan/file_browser.h"

namespace gc {

namespace {

// Nobody at the screen: warnings are gathered, step warnings answered as asked, a scan of
// another instrument is refused (an old test holds one instrument's scans).
class GatheringOperator : public Operator {
 public:
  explicit GatheringOperator(bool ignore) : ignore_(ignore) {}
  void Warning(const std::string& text) override { warnings.push_back(text); }
  StepAnswer StepWarning(const std::string& text) override {
    warnings.push_back(text);
    return ignore_ ? StepAnswer::Ignore : StepAnswer::Ok;
  }
  InstrumentAnswer OtherInstrument(const std::string& text) override {
    warnings.push_back(text);
    return InstrumentAnswer::Cancel;
  }
  // No file dialog is ever answered: both choices come back empty.
  std::optional<std::string> ChooseSaveFile(const FileDialogSettings&) override { return {}; }
  std::optional<std::string> ChooseOpenFile(const FileDialogSettings&) override { return {}; }
  std::vector<std::string> warnings;

 private:
  bool ignore_;
};

}  // namespace

OldTestRun ProcessOldTest(const std::string& directory, const Model& settings,
                          bool ignoreStepWarnings) {
  OldTestRun run;
  auto model = std::make_shared<Model>();
  Model& m = *model;
  GatheringOperator op(ignoreStepWarnings);
  try {
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(platform::PathOf(directory), ec);
    // When no absolute path can be made, the directory is used exactly as given.
    ChangeDirectory(m, ec ? directory : full.lexically_normal().string());
    LoadListedFiles(m, op);
    const Controls& from = settings.controls;
    Controls& c = m.controls;
    c.NewDsp.checked = from.NewDsp.checked;
    c.BassNPaur.checked = from.BassNPaur.checked;
    c.bnSerdyuchenko.checked = from.bnSerdyuchenko.checked;
    c.O3T.text = from.O3T.text;
    c.StepRange.text = from.StepRange.text;
    ProcessClick(m, op);
  } catch (const std::exception& e) {
    run.error = e.what();
  }
  run.warnings = std::move(op.warnings);
  // ProcessClick sets processedCubic to -1 at its start and to 0 or 1 only at its end, so a
  // negative value means the run never got through.
  if (run.error.empty() && m.processedCubic < 0) run.error = "it has no processing run";
  if (run.error.empty() && m.fitIncomplete) run.error = "a slit was skipped, the fit is incomplete";
  if (run.error.empty()) run.model = std::move(model);
  return run;
}

}  // namespace gc
