#include "cli/process_command.h"

#include <exception>
#include <filesystem>
#include <optional>
#include <ostream>

#include "cli/batch_output.h"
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

namespace gc {

namespace {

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
bool ApplyDcfOptions(Model& m, const ProcessOptions& options, std::ostream& err) {
  if (!options.oldDcf.empty() && !LoadOldDcf(m, options.oldDcf)) {
    err << "Error: cannot open the old dispersion-constants file " << options.oldDcf << ".\n";
    return false;
  }
  for (int i = 0; i < options.markOzone; ++i) MarkLinesForOzone(m);
  return true;
}

// Process, as the button does it; an error that stops the run is reported and gives false.
bool RunProcessing(Model& m, ConsoleOperator& op, std::ostream& err) {
  try {
    ProcessClick(m, op);
    return true;
  } catch (const std::exception& e) {
    err << "Error: " << e.what() << '\n';
    return false;
  }
}

void PrintResultBlocks(std::ostream& out, const Model& m) {
  for (int slit = 0; slit < kSlitCount; ++slit)
    PrintMemoBlock(out, "Slit " + std::to_string(slit), m.controls.SlitMemos[slit]);
  PrintMemoBlock(out, "Fit", m.controls.Fit);
  PrintMemoBlock(out, "Abs.", m.controls.Absorp);
}

// Save as the button does it: with --dcf the dispersion-constants files under that name, with
// --out alone the reports into that directory; then the record of the run (--json). A save that
// is refused or fails gives false.
bool SaveAndRecord(Model& m, ConsoleOperator& op, const ProcessOptions& options,
                   std::ostream& err) {
  Controls& c = m.controls;
  if (options.checkedOnly) c.SaveChecked.checked = true;
  std::vector<std::string> saved;
  try {
    if (!options.dcf.empty() || !options.out.empty()) {
      if (!options.dcf.empty()) {
        c.SaveDCF.checked = true;
        SaveDCFClick(m, op);  // nobody chooses a file at the console: the name is typed
        c.DCFname.text = options.dcf;
      } else {
        // The LF report's name replaces the first "dcf" of this name: it must be the last one.
        const std::string dcf = (std::filesystem::path(options.out) / "dcf").string();
        if (LfFileName(dcf) != (std::filesystem::path(options.out) / "lf").string()) {
          err << "Error: --out " << options.out
              << ": the reports are named after the first \"dcf\" in the path; choose a "
                 "directory whose path holds no \"dcf\", or name the file with --dcf.\n";
          return false;
        }
        std::filesystem::create_directories(options.out);
        c.DCFname.text = dcf;
      }
      if (!SaveClick(m, op)) return false;
      saved = SaveFileNames(m);
    }
    if (!options.json.empty()) {
      TextFileWriter record(options.json);
      record.Write(RunRecordJson(m, saved));
      record.Commit();
    }
  } catch (const std::exception& e) {
    err << "Error: " << e.what() << '\n';
    return false;
  }
  return true;
}

}  // namespace

int RunProcessCommand(const ProcessOptions& options, std::ostream& out, std::ostream& err) {
  // A cell that is not SLIT:SLOT is bad usage, refused before anything is loaded.
  std::vector<GridCell> unchecks;
  for (const std::string& text : options.uncheck) {
    const auto cell = ParseGridCell(text);
    if (!cell) {
      err << "gratingcal: --uncheck " << text
          << ": expected SLIT:SLOT, slit 0 to 5 and slot 1 to 20.\n";
      return 2;
    }
    unchecks.push_back(*cell);
  }

  ConsoleOperator op(err, options.ignoreStepWarnings);
  auto model = std::make_unique<Model>();
  Model& m = *model;
  try {
    std::error_code ec;
    if (!std::filesystem::is_directory(options.directory, ec)) {
      err << "Error: " << options.directory << " is not a directory.\n";
      return 1;
    }
    ChangeDirectory(m, options.directory);
    if (!options.day.empty()) {
      m.controls.OneDay.checked = true;
      m.controls.JD.text = options.day;
      OneDayClick(m);
    }
    const std::vector<LoadedFile> loaded = LoadDirectory(m, op);
    PrintFilesBlock(out, loaded);
    ApplyProcessingOptions(m, options, unchecks);

    if (!ApplyDcfOptions(m, options, err)) return 1;

    const bool processed = RunProcessing(m, op, err);
    PrintGridBlock(out, m);
    PrintResultBlocks(out, m);
    if (!processed) return 1;

    // After Process: Save (--dcf, --out) and the machine-readable record (--json).
    if (!SaveAndRecord(m, op, options, err)) return 1;

  } catch (const std::exception& e) {
    err << "Error: " << e.what() << '\n';
    return 1;
  }
  return 0;
}

}  // namespace gc
