#include "cli/test_run.h"

#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>

#include "cli/console_operator.h"
#include "dcf/dcf_file.h"
#include "dcf/ozone_marks.h"
#include "process/processing_driver.h"
#include "report/run_record.h"
#include "report/save_command.h"
#include "scan/file_browser.h"
#include "shell/line_grid.h"
#include "shell/model.h"
#include "shell/text_file.h"
#include "uncertainty/uncertainty_lines.h"

namespace gc {

namespace {

// The streams and the operator of one run; what they gather becomes the TestRun.
struct RunContext {
  std::ostringstream out;
  std::ostringstream err;
  ConsoleOperator op;
  TestRun run;

  explicit RunContext(bool ignoreStepWarnings) : op(err, ignoreStepWarnings) {}

  // An error that stops the run: status 1 and the message on the error stream.
  void Fail(const std::string& text) {
    err << "Error: " << text << '\n';
    run.error = text;
    run.status = 1;
  }
  // A mistake of usage: status 2, the message as given.
  void Refuse(const std::string& text) {
    err << text << '\n';
    run.error = text;
    run.status = 2;
  }
};

// Loads every listed file in order, exactly as clicking each one, and notes what became of each.
std::vector<LoadedFile> LoadDirectory(Model& m, ConsoleOperator& op) {
  std::vector<LoadedFile> loaded;
  op.ForgetLastWarning();
  LoadListedFiles(m, op, [&](const std::string& name, bool stored) {
    LoadedFile file{name};
    if (stored) {
      file.stored = true;
      file.slit = m.currentSlit;
      file.slot = m.currentSlot;
    } else {
      file.why = op.lastWarning().empty() ? "not read" : op.lastWarning();
    }
    loaded.push_back(std::move(file));
    op.ForgetLastWarning();
  });
  return loaded;
}

struct GridCell {
  int slit;
  int slot;
};

// "SLIT:SLOT" with a slit 0 to 5 and a slot 1 to 20; nothing when the text is not such a cell.
std::optional<GridCell> ParseGridCell(const std::string& text) {
  const auto colon = text.find(':');
  if (colon == std::string::npos) return std::nullopt;
  const auto number = [](const std::string& digits) -> std::optional<int> {
    if (digits.empty() || digits.size() > 2) return std::nullopt;
    for (char c : digits)
      if (c < '0' || c > '9') return std::nullopt;
    return std::stoi(digits);
  };
  const auto slit = number(text.substr(0, colon));
  const auto slot = number(text.substr(colon + 1));
  if (!slit || !slot || *slit >= kSlitCount || *slot < 1 || *slot > kUsedSlots) return std::nullopt;
  return GridCell{*slit, *slot};
}

// What the operator types and clicks between loading and Process.
void ApplyProcessingOptions(Model& m, const ProcessOptions& options,
                            const std::vector<GridCell>& unchecks) {
  Controls& c = m.controls;
  if (!options.zero.empty()) {
    c.ZERO.text = options.zero.back();
    ZEROChange(m);
  }
  if (!options.calStep.empty()) {
    c.CalStep.text = options.calStep.back();
    CalStepChange(m);
  }
  if (!options.stepRange.empty()) c.StepRange.text = options.stepRange.back();
  if (options.cubic) c.NewDsp.checked = true;
  if (options.serdyuchenko) {
    c.bnSerdyuchenko.checked = true;
    c.BassNPaur.checked = false;
  }
  if (!options.o3Temp.empty()) c.O3T.text = options.o3Temp.back();
  for (const GridCell& cell : unchecks)
    if (GridBox(m, cell.slit, cell.slot).checked) GridBoxClick(m, cell.slit, cell.slot);
}

// The old dispersion-constants file (Button1) and the presses of "MK O3". An old file typed on
// the command line that cannot be opened is a mistake, reported instead of silently ignored.
bool ApplyDcfOptions(Model& m, const ProcessOptions& options, RunContext& run) {
  if (!options.oldDcf.empty() && !LoadOldDcf(m, options.oldDcf)) {
    run.Fail("cannot open the old dispersion-constants file " + options.oldDcf + ".");
    return false;
  }
  for (int i = 0; i < options.markOzone; ++i) MarkLinesForOzone(m);
  return true;
}

// Process, as the button does it; an error that stops the run is reported and gives false.
bool RunProcessing(Model& m, RunContext& run) {
  try {
    ProcessClick(m, run.op);
    ShowUncertainty(m);
    return true;
  } catch (const std::exception& e) {
    run.Fail(e.what());
    return false;
  }
}

void PrintResultBlocks(std::ostream& out, const Model& m) {
  for (int slit = 0; slit < kSlitCount; ++slit)
    PrintMemoBlock(out, "Slit " + std::to_string(slit), m.controls.SlitMemos[slit]);
  PrintMemoBlock(out, "Fit", m.controls.Fit);
  PrintMemoBlock(out, "Abs.", m.controls.Absorp);
  PrintMemoBlock(out, "Uncertainty", m.controls.Uncertainty);
}

// Save as the button does it: with --dcf the dispersion-constants files under that name, with
// --out alone the reports into that directory; then the record of the run (--json). A save that
// is refused or fails gives false.
bool SaveAndRecord(Model& m, const ProcessOptions& options, bool wantRecord, RunContext& run) {
  Controls& c = m.controls;
  if (options.checkedOnly) c.SaveChecked.checked = true;
  try {
    if (!options.dcf.empty() || !options.out.empty()) {
      if (!options.dcf.empty()) {
        c.SaveDCF.checked = true;
        SaveDCFClick(m, run.op);  // nobody chooses a file at the console: the name is typed
        c.DCFname.text = options.dcf;
      } else {
        // The LF report's name replaces the first "dcf" of this name: it must be the last one.
        const std::string dcf = (std::filesystem::path(options.out) / "dcf").string();
        if (LfFileName(dcf) != (std::filesystem::path(options.out) / "lf").string()) {
          run.Fail("--out " + options.out +
                   ": the reports are named after the first \"dcf\" in the path; choose a "
                   "directory whose path holds no \"dcf\", or name the file with --dcf.");
          return false;
        }
        std::filesystem::create_directories(options.out);
        c.DCFname.text = dcf;
      }
      if (!SaveClick(m, run.op)) {
        run.run.status = 1;
        run.run.error = run.op.lastWarning();
        return false;
      }
      run.run.savedFiles = SaveFileNames(m);
    }
    if (!options.json.empty() || wantRecord) {
      run.run.record = RunRecord(m, run.run.savedFiles);
      if (!options.json.empty()) {
        TextFileWriter record(options.json);
        record.Write(run.run.record->dump(2) + "\n");
        record.Commit();
      }
    }
  } catch (const std::exception& e) {
    run.Fail(e.what());
    return false;
  }
  return true;
}

// The run itself; it leaves its status, blocks and messages in `run`.
void Run(const ProcessOptions& options, bool wantRecord, RunContext& run) {
  // A cell that is not SLIT:SLOT is bad usage, refused before anything is loaded.
  std::vector<GridCell> unchecks;
  for (const std::string& text : options.uncheck) {
    const auto cell = ParseGridCell(text);
    if (!cell) {
      run.Refuse("gratingcal: --uncheck " + text +
                 ": expected SLIT:SLOT, slit 0 to 5 and slot 1 to 20.");
      return;
    }
    unchecks.push_back(*cell);
  }

  auto model = std::make_unique<Model>();
  Model& m = *model;
  try {
    std::error_code ec;
    if (!std::filesystem::is_directory(options.directory, ec)) {
      run.Fail(options.directory + " is not a directory.");
      return;
    }
    ChangeDirectory(m, options.directory);
    if (!options.day.empty()) {
      m.controls.OneDay.checked = true;
      m.controls.JD.text = options.day;
      OneDayClick(m);
    }
    run.run.files = LoadDirectory(m, run.op);
    PrintFilesBlock(run.out, run.run.files);
    ApplyProcessingOptions(m, options, unchecks);

    if (!ApplyDcfOptions(m, options, run)) return;

    const bool processed = RunProcessing(m, run);
    PrintGridBlock(run.out, m);
    PrintResultBlocks(run.out, m);
    if (!processed) return;

    // After Process: Save (--dcf, --out) and the machine-readable record (--json).
    SaveAndRecord(m, options, wantRecord, run);
  } catch (const std::exception& e) {
    run.Fail(e.what());
  }
}

}  // namespace

TestRun RunTest(const ProcessOptions& options, bool wantRecord) {
  RunContext context(options.ignoreStepWarnings);
  Run(options, wantRecord, context);
  TestRun run = std::move(context.run);
  run.blocks = context.out.str();
  run.messages = context.err.str();
  run.warnings = context.op.warnings();
  return run;
}

}  // namespace gc
