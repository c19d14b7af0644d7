#include "cli/history_run.h"

#include <algorithm>
#include <exception>
#include <filesystem>

#include "cli/campaign_inputs.h"
#include "cli/test_run.h"
#include "dcf/dcf_file.h"
#include "platform/paths.h"
#include "shell/text_match.h"

namespace gc {

namespace fs = std::filesystem;

namespace {

// What the folder's names tell: the scan days, the scans' extension and whether the header file
// of that extension is there.
struct FolderFacts {
  std::optional<ScanDay> firstDay, lastDay;
  std::string scanExtension;  // of the first scan file by name, letter case ignored
  bool header = false;
};

FolderFacts ReadFolder(const std::string& directory) {
  FolderFacts facts;
  std::string firstScan;
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(platform::PathOf(directory), ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    names.push_back(ToLower(name));
    if (name.empty() || (name[0] != 'w' && name[0] != 'W')) continue;
    if (const auto dot = name.rfind('.');
        dot != std::string::npos && (firstScan.empty() || ToLower(name) < ToLower(firstScan)))
      firstScan = name;
    const auto day = ScanDayOfName(name);
    if (!day) continue;
    if (!facts.firstDay || *day < *facts.firstDay) facts.firstDay = day;
    if (!facts.lastDay || *day > *facts.lastDay) facts.lastDay = day;
  }
  if (!firstScan.empty()) {
    facts.scanExtension = firstScan.substr(firstScan.rfind('.') + 1);
    const std::string header = "dsp." + ToLower(facts.scanExtension);
    facts.header = std::find(names.begin(), names.end(), header) != names.end();
  }
  return facts;
}

}  // namespace

std::string InstrumentConstantsFile(const std::string& directory, const std::string& instrument) {
  return ChooseOldDcf(directory, instrument, std::nullopt);
}

HistoryTest ListHistoryTest(const std::string& directory) {
  HistoryTest test;
  test.directory = directory;
  test.folder = OwnName(directory);
  const FolderFacts facts = ReadFolder(directory);
  test.headerMissing = !facts.scanExtension.empty() && !facts.header;
  test.firstDay = facts.firstDay;
  test.lastDay = facts.lastDay;
  test.instrument =
      facts.scanExtension.empty() ? InstrumentOfDirectory(directory) : facts.scanExtension;
  test.constantsFile = InstrumentConstantsFile(directory, test.instrument);
  if (!test.constantsFile.empty()) {
    DispersionConstants constants;
    test.constantsProblem = ReadCheckedConstants(test.constantsFile, constants);
    if (test.constantsProblem.empty()) test.constants = constants;
  }
  return test;
}

void RunHistoryTest(HistoryTest& test, const ProcessOptions& common, bool keepRecord) {
  const bool stepsGiven = !common.zero.empty() && !common.calStep.empty();
  ProcessOptions options = common;
  options.directory = test.directory;
  options.stepsOnlyWithoutHeader = true;
  TestRun run =
      RunTest(options, keepRecord ? std::optional(RecordScope::Whole) : std::nullopt, {}, true);
  test.record = std::move(run.record);
  test.warnings = static_cast<int>(run.warnings.size());
  if (run.status != 0) {
    test.status = HistoryStatus::Failed;
    test.why = run.error.empty() ? "failed with status " + std::to_string(run.status) : run.error;
    return;
  }
  const Model& m = *run.model;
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
  test.mode = m.processedCubic == 1 ? "cubic" : "quadratic";
  test.zero = m.controls.ZERO.text;
  test.calStep = m.controls.CalStep.text;
  try {
    test.figures = ComputeCalibrationUncertainty(m);
  } catch (const std::exception& e) {
    test.status = HistoryStatus::Failed;
    test.why = e.what();
    return;
  }
  test.status = run.incomplete.empty() ? HistoryStatus::Ok : HistoryStatus::Partial;
  test.why = run.incomplete;
  test.model = std::move(run.model);
}

}  // namespace gc
