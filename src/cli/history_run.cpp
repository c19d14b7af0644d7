/*
 * Lists and runs one test of an instrument's history. ListHistoryTest reads a folder before any
 * processing: its day range and instruments from LearnTestFolder, whether the header file is
 * there, and the constants file in force, read and checked. RunHistoryTest takes that listed test,
 * runs its folder through RunTest with the shared options and fills in status, reason, mode, ZERO,
 * CalStep, figures and model. A test the listing excluded is never run.
 */
#include "cli/history_run.h"

#include <algorithm>
#include <exception>
#include <filesystem>

#include "cli/campaign_inputs.h"
#include "cli/test_folder.h"
#include "cli/test_run.h"
#include "dcf/dcf_file.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "shell/text_match.h"

namespace gc {

namespace fs = std::filesystem;

namespace {

// Whether the folder holds the header file of `instrument`, dsp.N (letter case ignored).
bool HasHeader(const std::string& directory, const std::string& instrument) {
  // Both sides are lowered, so DSP.501 matches the instrument 501 as well as dsp.501 does.
  const std::string header = "dsp." + ToLower(instrument);
  for (const std::string& name : platform::DirectoryEntries(directory))
    if (ToLower(name) == header) return true;
  return false;
}

}  // namespace

std::string InstrumentConstantsFile(const std::string& directory, const std::string& instrument) {
  return ChooseOldDcf(directory, instrument, std::nullopt);
}

HistoryTest ListHistoryTest(const std::string& directory, const ProcessOptions& options) {
  HistoryTest test;
  test.directory = directory;
  test.folder = OwnName(directory);
  const TestFolderFacts facts = LearnTestFolder(directory, options);
  test.firstDay = facts.firstDay;
  test.lastDay = facts.lastDay;
  // A mixed folder stops here: it keeps its days but gets no instrument, header check or
  // constants.
  if (const std::string mixed = MixedInstruments(facts); !mixed.empty()) {
    test.status = HistoryStatus::Excluded;
    test.why = mixed;
    return test;
  }
  // With any other count of instruments the instrument comes from the directory and headerMissing
  // keeps its default.
  if (facts.instruments.size() == 1) {
    test.instrument = facts.instruments.front();
    test.headerMissing = !HasHeader(directory, test.instrument);
  } else {
    test.instrument = InstrumentOfDirectory(directory);
  }
  test.constantsFile = InstrumentConstantsFile(directory, test.instrument);
  if (!test.constantsFile.empty()) {
    DispersionConstants constants;
    // A file with a problem keeps the problem text; test.constants is set only when that text is
    // empty.
    test.constantsProblem = ReadCheckedConstants(test.constantsFile, constants);
    if (test.constantsProblem.empty()) test.constants = constants;
  }
  return test;
}

void RunHistoryTest(HistoryTest& test, const ProcessOptions& common, bool keepRecord) {
  if (test.status == HistoryStatus::Excluded) return;  // no test of one instrument
  // Only both --zero and --calstep together let a run without header values still be evaluated.
  const bool stepsGiven = !common.zero.empty() && !common.calStep.empty();
  ProcessOptions options = common;
  options.directory = test.directory;
  // Given steps then fill in only for a test without its own header values; a test with them keeps
  // its own ZERO and CalStep.
  options.stepsOnlyWithoutHeader = true;
  TestRun run =
      RunTest(options, keepRecord ? std::optional(RecordScope::Whole) : std::nullopt, {}, true);
  test.record = std::move(run.record);
  test.warnings = static_cast<int>(run.warnings.size());
  // A non-zero status fails the test; with no error text the number becomes the reason, e.g.
  // "failed with status 1".
  if (run.status != 0) {
    test.status = HistoryStatus::Failed;
    test.why = run.error.empty() ? "failed with status " + std::to_string(run.status) : run.error;
    return;
  }
  const Model& m = *run.model;
  // With no header source and no given steps the run stood on the window's defaults, so its
  // figures are not kept.
  if (m.headerSource == HeaderSource::None && !stepsGiven) {
    test.status = HistoryStatus::Excluded;
    test.why = (test.headerMissing
                    ? "no header file dsp." + test.instrument
                    : "the header file " + platform::PathOf(m.headerReported).filename().string() +
                          " cannot be read") +
               " and no ZERO and CalStep in the scans' trailers: ZERO and CalStep unknown (give "
               "--zero and --calstep to evaluate it)";
    return;
  }
  // Only processedCubic == 1 reads as cubic; every other value reads as quadratic.
  test.mode = m.processedCubic == 1 ? "cubic" : "quadratic";
  test.zero = m.controls.ZERO.text;
  test.calStep = m.controls.CalStep.text;
  try {
    // An exception from the uncertainty computation fails this one test rather than the whole
    // history.
    test.figures = ComputeCalibrationUncertainty(m);
  } catch (const std::exception& e) {
    test.status = HistoryStatus::Failed;
    test.why = e.what();
    return;
  }
  // A non-empty incomplete text makes the test Partial and becomes its reason; an empty one leaves
  // it Ok with an empty reason.
  test.status = run.incomplete.empty() ? HistoryStatus::Ok : HistoryStatus::Partial;
  test.why = run.incomplete;
  // The model is moved out last, after every field read from it, for the pair comparisons.
  test.model = std::move(run.model);
}

}  // namespace gc
