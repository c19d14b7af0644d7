#include "cli/test_run.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string_view>

#include "absorption/absorption_summary.h"
#include "cli/console_operator.h"
#include "cli/process_options.h"
#include "cli/test_folder.h"
#include "cli/usage_mistakes.h"
#include "dcf/dcf_file.h"
#include "dcf/ozone_marks.h"
#include "platform/paths.h"
#include "process/old_test.h"
#include "process/processing_driver.h"
#include "report/calibration_summary.h"
#include "report/dcf_files.h"
#include "report/run_record.h"
#include "report/save_command.h"
#include "scan/file_browser.h"
#include "shell/format.h"
#include "shell/line_grid.h"
#include "shell/model.h"
#include "shell/text_file.h"
#include "shell/version.h"
#include "uncertainty/uncertainty_lines.h"

namespace gc {

namespace {

// The streams and the operator of one run; what they gather becomes the TestRun.
struct RunContext {
  std::ostringstream out;
  std::ostringstream err;
  std::ostringstream standardOutput;  // the files of the save named "-"
  std::vector<FileContent> pending;   // the save's files, written with the record
  ConsoleOperator op;
  TestRun run;

  explicit RunContext(bool ignoreStepWarnings) : op(err, ignoreStepWarnings) {}

  // An error that stops the run: status 1 and the message on the error stream.
  void Fail(const std::string& text) {
    err << "gratingcal: error: " << text << '\n';
    run.error = text;
    run.status = 1;
  }
  // A mistake of usage: status 2, the mistake in the words of the process command.
  void Refuse(const std::string& mistake) {
    err << UsageLine("process", mistake) << '\n';
    run.error = mistake;
    run.status = kUsageStatus;
  }
};

// A warning of several lines as the one line of an error: each line a sentence of its own.
std::string OneLine(const std::string& text) {
  std::string line;
  for (char c : text) {
    if (c != '\n') {
      line += c;
      continue;
    }
    if (!line.empty() && std::string_view(".:;!?").find(line.back()) == std::string_view::npos)
      line += '.';
    line += ' ';
  }
  return line;
}

// Loads every listed file in order, exactly as clicking each one, and notes what became of each.
std::vector<LoadedFile> LoadDirectory(Model& m, ConsoleOperator& op) {
  std::vector<LoadedFile> loaded;
  const std::vector<std::string> names = m.controls.Files.names;
  for (std::size_t i = 0; i < names.size(); ++i) {
    m.controls.Files.selected = static_cast<int>(i);
    const Result<void> stored = FilesClick(m, op);
    LoadedFile file{names[i]};
    if (stored) {
      file.stored = true;
      file.slit = m.currentSlit;
      file.slot = m.currentSlot;
    } else {
      file.why = stored.error().empty() ? "not read" : ConsoleText(stored.error());
    }
    loaded.push_back(std::move(file));
  }
  return loaded;
}

// What the operator types and clicks between loading and Process.
void ApplyProcessingOptions(Model& m, const ProcessOptions& options,
                            const std::vector<GridCell>& unchecks) {
  Controls& c = m.controls;
  if (m.headerSource != HeaderSource::None && !options.stepsOnlyWithoutHeader)
    TypeSteps(m, options);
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

// Presses "MK O3" `presses` times. Its four stages come round again and again, and a round of
// four that unchecks nothing leaves every later round unchecking nothing too: from then on only
// the stage changes, so the presses that remain are cut to what lands on the same stage.
void PressMarkOzone(Model& m, int presses) {
  const auto checkedBoxes = [&m] {
    std::vector<bool> checked;
    for (const auto& slit : m.controls.LineGrid)
      for (const CheckBox& box : slit) checked.push_back(box.checked);
    return checked;
  };
  constexpr int kStages = 4;
  while (presses > 0) {
    if (presses < kStages) {
      MarkLinesForOzone(m);
      --presses;
      continue;
    }
    const std::vector<bool> before = checkedBoxes();
    for (int i = 0; i < kStages; ++i) MarkLinesForOzone(m);
    presses -= kStages;
    if (checkedBoxes() == before) presses %= kStages;
  }
}

// The old dispersion-constants file (Button1) and the presses of "MK O3". An old file typed on
// the command line that cannot be used is a mistake, reported instead of silently ignored.
bool ApplyDcfOptions(Model& m, const ProcessOptions& options, RunContext& run) {
  if (!options.oldDcf.empty()) {
    const Result<std::string> loaded = LoadOldDcf(m, options.oldDcf);
    if (!loaded) {
      run.Fail(loaded.error());
      return false;
    }
    if (!loaded->empty()) run.op.Warning(*loaded);
  }
  PressMarkOzone(m, options.markOzone);
  return true;
}

// --old-test: the old test processed with this test's settings, for the comparison.
bool ApplyOldTest(Model& m, const ProcessOptions& options, RunContext& run) {
  if (options.oldTest.empty()) return true;
  OldTestRun old = ProcessOldTest(options.oldTest, m, options.ignoreStepWarnings);
  for (const std::string& w : old.warnings)
    run.op.Warning("Old test " + options.oldTest + ": " + w);
  if (!old.model) {
    run.Fail("the old test " + options.oldTest + " cannot be processed: " + old.error);
    return false;
  }
  m.oldTest = std::move(old.model);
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
// --out alone the reports into that directory. The files are made here and written with the
// record (Record). A save that is refused gives false.
bool Save(Model& m, const ProcessOptions& options, RunContext& run) {
  Controls& c = m.controls;
  if (options.checkedOnly) c.SaveChecked.checked = true;
  if (options.dcf.empty() && options.out.empty()) return true;
  try {
    if (!options.dcf.empty()) {
      c.SaveDCF.checked = true;
      SaveDCFClick(m, run.op);  // nobody chooses a file at the console: the name is typed
      c.DCFname.text = options.dcf;
    } else {
      c.DCFname.text = (platform::PathOf(options.out) / "dcf").string();
    }
    auto files = ComposeSave(m, LocalToday(), options.savePartial);
    if (!files) {
      const bool unfitted = files.error() == UnfittedSaveRefusal(m);
      run.op.Warning(files.error());
      run.Fail(OneLine(ConsoleText(files.error())) +
               (unfitted ? " Give --save-partial to save it all the same." : ""));
      return false;
    }
    if (const std::string refusal = UnfittedSaveRefusal(m); !refusal.empty())
      run.err << "gratingcal: partial save (--save-partial): the files give zeros for "
              << UnfittedSlits(m) << ", which this run did not fit.\n";
    run.pending = std::move(*files);
    run.run.savedFiles = SaveFileNames(m);
  } catch (const std::exception& e) {
    run.Fail(e.what());
    return false;
  }
  return true;
}

// A run that got through with an incomplete calibration is "partial" in its record.
void MarkPartial(TestRun& run) {
  if (run.record && run.status == 0 && !run.incomplete.empty()) (*run.record)["status"] = "partial";
}

// The record of the run, made when asked for, and the writing of the save: the save's files and
// the record (--json) are one all-or-nothing set, so no save is reported done and then fails on
// its record. An error of its own stops the run like any other; a set that cannot be written
// leaves every file as it was.
void Record(const Model& m, const ProcessOptions& options, std::optional<RecordScope> wantRecord,
            RunContext& run) {
  std::vector<FileContent> files = std::move(run.pending);
  const bool wanted = !options.json.empty() || wantRecord;
  const RecordScope scope =
      options.json.empty() ? wantRecord.value_or(RecordScope::Whole) : RecordScope::Whole;
  RunFacts facts;
  facts.programVersion = ProgramVersion();
  std::error_code ec;
  facts.inputDirectory = std::filesystem::absolute(platform::PathOf(options.directory), ec)
                             .lexically_normal()
                             .string();
  facts.error = run.run.error;
  facts.warnings = run.op.warnings();
  for (const LoadedFile& f : run.run.files)
    if (!f.stored) facts.rejectedFiles.push_back({f.name, f.why});
  facts.savedFiles = run.run.savedFiles;
  try {
    if (wanted) {
      run.run.record = RunRecord(m, facts, scope);
      MarkPartial(run.run);
      if (!options.json.empty()) files.push_back({options.json, RunRecordText(*run.run.record)});
    }
    const Result<void> written =
        files.empty() ? Result<void>() : WriteSave(m, files, run.standardOutput);
    if (written) {
      if (const auto stale = RemoveStaleCubic(m)) run.op.Warning(*stale);
    } else {
      run.op.Warning(written.error());
      run.Fail(OneLine(ConsoleText(written.error())));
      run.run.savedFiles.clear();
      if (wanted) {  // the record as it stands, for a caller that asked for it
        facts.error = run.run.error;
        facts.warnings = run.op.warnings();
        facts.savedFiles.clear();
        run.run.record = RunRecord(m, facts, scope);
        MarkPartial(run.run);
      }
    }
  } catch (const std::exception& e) {
    run.Fail(e.what());
  }
}

// The calibration report (--pdf), drawn now and written with the save's files. A report that
// cannot be drawn stops the run before anything is written; the record still tells why.
bool AddReport(const Model& m, const ProcessOptions& options, const ReportRenderer& renderReport,
               RunContext& run) {
  if (options.pdf.empty()) return true;
  const RunNotes notes = ReportNotes(run.run.files, run.op.warnings());
  Result<std::string> pdf =
      renderReport ? renderReport(m, notes)
                   : Failure{"this build cannot draw the calibration report " + options.pdf + "."};
  if (pdf) {
    run.pending.push_back({options.pdf, std::move(*pdf)});
    run.run.savedFiles.push_back(options.pdf);
    return true;
  }
  run.pending.clear();
  run.run.savedFiles.clear();
  run.Fail(pdf.error());
  return true;
}

std::string NoScanMessage(const ProcessOptions& options, const std::vector<LoadedFile>& files) {
  std::string text = "no scan file was loaded from " + options.directory;
  if (!options.day.empty()) text += " for day " + options.day;
  if (files.empty())
    text += options.day.empty() ? ": no file is named w*.*" : ": no file of that day";
  else
    text += ": none of its " + std::to_string(files.size()) + " scan files could be stored";
  return text + ".";
}

// Why the calibration of a run that got through is incomplete: a slit that was not fitted, or an
// absorption sum that could not be computed. Empty when it is complete.
std::string IncompleteCalibration(const Model& m) {
  if (const std::string unfitted = UnfittedSlits(m); !unfitted.empty()) {
    const bool one = unfitted.rfind("slit ", 0) == 0;
    // Slit 0 weighs nothing in the sums: without it the summary is still made.
    return unfitted + (one ? " was" : " were") + " not fitted" +
           (unfitted == "slit 0" ? ", so the run has no figures for it."
                                 : ", so the run has no absorption summary.");
  }
  const AbsorptionFigures figures = ComputeAbsorptionFigures(m);
  if (figures.gaps.empty()) return {};
  std::string text = figures.gaps.front();
  if (figures.gaps.size() > 1)
    text += Format(" (and %zu more such warnings)", figures.gaps.size() - 1);
  return text;
}

// Loads, processes and saves; a run that stops leaves its status and message in `run`. False
// when the record must not be written: the save failed and its files stay as they were.
bool LoadProcessSave(Model& m, const ProcessOptions& options, const ReportRenderer& renderReport,
                     RunContext& run) {
  ListTestFolder(m, options.directory, options.day);
  if (!m.controls.Files.listError.empty()) {
    run.Fail(m.controls.Files.listError);
    return true;
  }
  TypeSteps(m, options);
  run.run.files = LoadDirectory(m, run.op);
  std::vector<std::string> stored;
  for (const LoadedFile& f : run.run.files)
    if (f.stored) stored.push_back(f.name);
  run.run.folder = FactsOfLoad(m, stored);
  PrintFilesBlock(run.out, run.run.files);
  bool anyStored = false;
  for (const LoadedFile& f : run.run.files) anyStored = anyStored || f.stored;
  if (!anyStored) {
    run.Fail(NoScanMessage(options, run.run.files));
    return true;
  }
  // Scans of two instruments mixed in one folder are no test of either.
  if (const std::string mixed = MixedInstruments(run.run.folder); !mixed.empty()) {
    run.Fail(options.directory + ": " + mixed + ".");
    return true;
  }

  std::vector<GridCell> unchecks;
  for (const std::string& text : options.uncheck) unchecks.push_back(*ParseGridCell(text));
  ApplyProcessingOptions(m, options, unchecks);
  if (!ApplyDcfOptions(m, options, run)) return true;
  if (!ApplyOldTest(m, options, run)) return true;

  const bool processed = RunProcessing(m, run);
  PrintGridBlock(run.out, m);
  PrintResultBlocks(run.out, m);
  if (!processed) return true;
  bool anyFitted = false;
  for (int slit = 0; slit < kSlitCount; ++slit) anyFitted = anyFitted || SlitFitted(m, slit);
  if (!anyFitted) {
    run.Fail("no slit could be fitted: each needs at least 3 checked lines.");
    return true;
  }
  run.run.incomplete = IncompleteCalibration(m);
  if (!run.run.incomplete.empty()) {
    if (options.strict) {
      run.Fail("the calibration is incomplete (--strict): " + run.run.incomplete);
      return true;
    }
    run.err << "gratingcal: partial: " << run.run.incomplete << '\n';
  }

  // After Process: Save (--dcf, --out) and the calibration report (--pdf).
  return Save(m, options, run) && AddReport(m, options, renderReport, run);
}

// The run itself; it leaves its status, blocks and messages in `run`.
void Run(const ProcessOptions& options, std::optional<RecordScope> wantRecord,
         const ReportRenderer& renderReport, bool keepModel, RunContext& run) {
  // Every option is checked before anything is loaded or written.
  if (const auto mistake = CheckProcessOptions(options)) {
    run.Refuse(*mistake);
    return;
  }
  auto model = std::make_unique<Model>();
  bool record = true;
  try {
    record = LoadProcessSave(*model, options, renderReport, run);
  } catch (const std::exception& e) {
    run.Fail(e.what());
  }
  if (record) Record(*model, options, wantRecord, run);
  if (keepModel && run.run.status == 0) run.run.model = std::move(model);
}

}  // namespace

RunNotes ReportNotes(const std::vector<LoadedFile>& files,
                     const std::vector<std::string>& warnings) {
  RunNotes notes;
  for (const LoadedFile& f : files)
    if (!f.stored) notes.refusedScans.push_back({f.name, f.why});
  notes.warnings = warnings;
  return notes;
}

TestRun RunTest(const ProcessOptions& options, std::optional<RecordScope> wantRecord,
                const ReportRenderer& renderReport, bool keepModel) {
  RunContext context(options.ignoreStepWarnings);
  Run(options, wantRecord, renderReport, keepModel, context);
  TestRun run = std::move(context.run);
  run.blocks = context.out.str();
  run.messages = context.err.str();
  run.standardOutput = context.standardOutput.str();
  run.warnings = context.op.warnings();
  return run;
}

}  // namespace gc
