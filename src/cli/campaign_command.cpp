#include "cli/campaign_command.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "cli/campaign_inputs.h"
#include "cli/campaign_row.h"
#include "cli/drawing.h"
#include "cli/processing_option_flags.h"
#include "cli/test_run.h"
#include "cli/usage_mistakes.h"
#include "render/chart_format.h"
#include "report/calibration_summary.h"
#include "shell/byte_file.h"
#include "shell/format.h"
#include "shell/model.h"
#include "shell/text_file.h"

namespace gc {

namespace fs = std::filesystem;

namespace {

// The outcome of one test, held only from its completion until its row is written.
struct Outcome {
  CampaignRow row;
  std::optional<nlohmann::ordered_json> record;
  // The processed model for the calibration report, which is drawn on the main thread, and what
  // the report tells of the run besides.
  std::shared_ptr<const Model> model;
  RunNotes notes;
};

// Runs the tests on worker threads and hands out their outcomes in the order given. A worker
// does not start a test more than `window` places ahead of the next one to hand out, so that
// outcomes waiting for a slow test stay few.
class CampaignRunner {
 public:
  CampaignRunner(std::size_t count, int jobs, std::function<Outcome(std::size_t)> run)
      : outcomes_(count), run_(std::move(run)), window_(static_cast<std::size_t>(jobs) * 4) {
    for (int i = 0; i < jobs; ++i) workers_.emplace_back([this] { Work(); });
  }
  ~CampaignRunner() {
    for (std::thread& t : workers_) t.join();
  }

  // The outcome of test `i`, waiting until it is there; call for 0, 1, 2, ... in turn.
  Outcome Take(std::size_t i) {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return outcomes_[i].has_value(); });
    Outcome outcome = std::move(*outcomes_[i]);
    outcomes_[i].reset();
    taken_ = i + 1;
    room_.notify_all();
    return outcome;
  }

 private:
  void Work() {
    for (;;) {
      std::size_t i;
      {
        std::unique_lock lock(mutex_);
        room_.wait(lock, [&] { return next_ >= outcomes_.size() || next_ < taken_ + window_; });
        if (next_ >= outcomes_.size()) return;
        i = next_++;
      }
      Outcome outcome = run_(i);
      std::lock_guard lock(mutex_);
      outcomes_[i] = std::move(outcome);
      done_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable done_, room_;
  std::vector<std::optional<Outcome>> outcomes_;
  std::function<Outcome(std::size_t)> run_;
  std::size_t window_;
  std::size_t next_ = 0, taken_ = 0;
  std::vector<std::thread> workers_;
};

// Where a test's calibration report goes.
std::string ReportPath(const std::string& pdfDir, const std::string& name) {
  return (std::filesystem::path(pdfDir) / (name + ".pdf")).string();
}

std::optional<OzoneSumPoint> PlotPoint(const CampaignRow& row) {
  if (!row.ok() || !row.firstDay || !std::isfinite(row.ozoneSum)) return std::nullopt;
  return OzoneSumPoint{row.instrument, row.firstDay->year, row.firstDay->dayOfYear, row.ozoneSum,
                       row.ozoneSumUncertainty};
}

}  // namespace

CLI::App* AddCampaignCommand(CLI::App& app, CampaignOptions& o) {
  CLI::App* cmd = app.add_subcommand(
      "campaign",
      "Process many dispersion test directories, each as `process` would, on worker threads, and "
      "summarise them.");
  cmd->add_option("DIR", o.directories,
                  "Test directories (required); patterns are expanded; - reads one directory per "
                  "line from standard input.")
      ->type_name("DIR")
      ->required();
  AddProcessingOptions(*cmd, o.processing);
  cmd->add_option("--out", o.out,
                  "Save each test's reports into ROOT/<directory name>/; ROOT must exist. "
                  "Default: no save.")
      ->type_name("ROOT");
  cmd->add_option("--pdf-dir", o.pdfDir,
                  "Write each test's calibration report to DIR/<directory name>.pdf; DIR must "
                  "exist. Default: none.")
      ->type_name("DIR");
  cmd->add_option("--old-dcf-dir", o.oldDcfDir,
                  "For a test of instrument N, the latest file dcfDDDYY.N here dated no later "
                  "than the test is its old constants file. Default: none.")
      ->type_name("DIR");
  cmd->add_option("--csv", o.csv,
                  "Write one row per test to FILE; - is standard output, and the summary lines "
                  "then go to standard error. Default: none.")
      ->type_name("FILE");
  cmd->add_option("--json", o.json,
                  "Write the record of every test to FILE; - is standard output, and the summary "
                  "lines then go to standard error. Default: none.")
      ->type_name("FILE");
  cmd->add_option("--plot", o.plot,
                  "Draw the ozone sum per test against its date to FILE: .png or .svg (also "
                  ".bmp, .pdf). Default: none.")
      ->type_name("FILE");
  cmd->add_option("--jobs", o.jobs,
                  "Worker threads: a whole number from 1 to 256. Default: the number of cores.")
      ->type_name("N");
  return cmd;
}

int RunCampaignCommand(const CampaignOptions& options, const BatchHooks& hooks, std::istream& in,
                       std::ostream& out, std::ostream& err) {
  const auto start = std::chrono::steady_clock::now();
  const auto refuse = [&err](const std::string& mistake) {
    err << UsageLine("campaign", mistake) << '\n';
    return kUsageStatus;
  };
  if (options.jobs != kDefaultJobs && (options.jobs < 1 || options.jobs > 256))
    return refuse(
        OptionMistake("--jobs", std::to_string(options.jobs), ExpectedWholeNumber(1, 256)));
  if (!options.plot.empty() && !ChartFormatOf(options.plot))
    return refuse(OptionMistake("--plot", options.plot,
                                "the extension gives the picture's format: .png or .svg (also "
                                ".bmp, .pdf)."));
  if (!options.plot.empty())
    if (const auto mistake = CheckOutputFile("--plot", options.plot)) return refuse(*mistake);
  if (!options.oldDcfDir.empty() && !options.processing.oldDcf.empty())
    return refuse("--old-dcf and --old-dcf-dir: give one of them, not both.");
  for (const auto& [option, directory] : {std::pair{"--old-dcf-dir", &options.oldDcfDir},
                                          {"--pdf-dir", &options.pdfDir},
                                          {"--out", &options.out}})
    if (const auto mistake = CheckOutputDirectory(option, *directory)) return refuse(*mistake);

  // The processing options are the same for every test: checked once, before any work.
  ProcessOptions common = options.processing;
  common.directory = ".";
  if (const auto mistake = CheckProcessOptions(common)) return refuse(*mistake);

  // A table may go to standard output ("-"); the summary lines then go to the error stream.
  const bool csvOut = NamesStandardOutput(options.csv), jsonOut = NamesStandardOutput(options.json);
  if (csvOut && jsonOut)
    return refuse("--csv " + options.csv + " and --json " + options.json +
                  ": only one of them can go to standard output.");

  const std::vector<CampaignInput> inputs = ExpandCampaignInputs(options.directories, in);
  if (inputs.empty()) return refuse("DIR: no test directory given.");
  const std::vector<std::string> names = UniqueReportNames(inputs);
  std::ostream& lines = csvOut || jsonOut ? err : out;

  // The tables are written beside their targets as the rows come and put in place at the end.
  std::unique_ptr<ByteFileWriter> csv, json;
  try {
    if (!options.csv.empty()) csv = std::make_unique<ByteFileWriter>(options.csv, out);
    if (!options.json.empty()) json = std::make_unique<ByteFileWriter>(options.json, out);
  } catch (const FileError& e) {
    return refuse(e.what());
  }
  // From here on an output that cannot be written is a failure of the work, not of the usage.
  std::string outputError;
  try {
    if (csv) csv->Write(CampaignCsvHeader());
    if (json) json->Write("[");
  } catch (const FileError& e) {
    outputError = e.what();
    csv.reset();
    json.reset();
  }

  const ReportRenderer renderReport = DrawnReports(hooks, err);
  const auto runOne = [&](std::size_t i) -> Outcome {
    const CampaignInput& input = inputs[i];
    if (!input.error.empty()) return {FailedCampaignRow(input.directory, input.error), {}};
    ProcessOptions test = options.processing;
    test.directory = input.directory;
    test.json.clear();
    test.dcf.clear();
    if (!options.out.empty()) {
      test.out = (fs::path(options.out) / names[i]).string();
      std::error_code outEc;
      fs::create_directories(test.out, outEc);
      if (outEc)
        return {FailedCampaignRow(input.directory,
                                  "cannot make the directory " + test.out + ": " + outEc.message()),
                {}};
    }
    if (!options.oldDcfDir.empty()) {
      const std::string instrument = InstrumentOfDirectory(input.directory);
      std::optional<ScanDay> first;
      std::error_code dirEc;
      for (fs::directory_iterator it(input.directory, dirEc), end; !dirEc && it != end;
           it.increment(dirEc)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || (name[0] != 'w' && name[0] != 'W')) continue;
        const auto day = ScanDayOfName(name);
        if (day && (!first || *day < *first)) first = day;
      }
      test.oldDcf = ChooseOldDcf(options.oldDcfDir, instrument, first);
    }
    // Qt draws on the main thread only: the run hands back its model for the report.
    TestRun run = RunTest(test, true, {}, !options.pdfDir.empty());
    if (!options.oldDcfDir.empty() && test.oldDcf.empty() && run.status == 0) {
      // Chosen before the run: the first of its warnings, in the record as in the count.
      const std::string warning =
          "no old constants file of this instrument in " + options.oldDcfDir;
      run.warnings.insert(run.warnings.begin(), warning);
      if (run.record && (*run.record)["warnings"].is_array()) {
        auto& warnings = (*run.record)["warnings"];
        warnings.insert(warnings.begin(), warning);
      }
    }
    RunNotes notes;
    if (run.model) notes = ReportNotes(run.files, run.warnings);
    Outcome outcome{MakeCampaignRow(input.directory, run), std::move(run.record),
                    std::move(run.model), std::move(notes)};
    return outcome;
  };

  int jobs = options.jobs;
  if (jobs <= 0) jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  jobs = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(jobs), inputs.size()));
  const bool progress = ::isatty(STDERR_FILENO) == 1 && &err == &std::cerr;

  std::size_t failed = 0, partial = 0;
  std::vector<OzoneSumPoint> plotPoints;
  {
    CampaignRunner runner(inputs.size(), jobs, runOne);
    for (std::size_t i = 0; i < inputs.size(); ++i) {
      Outcome outcome = runner.Take(i);
      // The calibration report; its record lists it among the files written, as process does.
      if (outcome.model) {
        const std::string path = ReportPath(options.pdfDir, names[i]);
        std::string pdf, error;
        try {
          if (renderReport(*outcome.model, outcome.notes, &pdf, &error)) {
            WriteFile(path, pdf, out);
            if (outcome.record) (*outcome.record)["savedFiles"].push_back(path);
          } else {
            outcome.row.status = error;
          }
        } catch (const FileError& e) {
          outcome.row.status = e.what();
        }
        outcome.model.reset();
      }
      if (outcome.row.failed()) ++failed;
      if (outcome.row.partial()) ++partial;
      if (progress) err << "\r\033[K";
      lines << CampaignSummaryLine(outcome.row) << std::flush;
      if (progress)
        err << "[" << i + 1 << "/" << inputs.size() << "] " << failed << " failed" << std::flush;
      if (auto point = PlotPoint(outcome.row)) plotPoints.push_back(*point);
      try {
        if (csv) csv->Write(CampaignCsvLine(outcome.row));
        if (json)
          json->Write((i ? ",\n" : "\n") + CampaignRecord(outcome.row, outcome.record).dump(2));
      } catch (const FileError& e) {
        if (outputError.empty()) outputError = e.what();
        csv.reset();
        json.reset();
      }
    }
  }
  if (progress) err << "\r\033[K" << std::flush;

  int status = failed ? 1 : 0;
  try {
    if (csv) csv->Commit();
    if (json) {
      json->Write("\n]\n");
      json->Commit();
    }
  } catch (const FileError& e) {
    if (outputError.empty()) outputError = e.what();
  }
  if (!outputError.empty()) {
    err << "gratingcal: error: " << outputError << '\n';
    status = 1;
  }
  if (!options.plot.empty()) {
    const DrawingEntries* drawing = hooks.drawing ? hooks.drawing(err) : nullptr;
    if (!drawing) {
      if (!hooks.drawing) err << "gratingcal: this build cannot draw charts.\n";
      status = 1;
    } else if (!drawing->ozoneSumPlot(plotPoints, options.plot, err)) {
      status = 1;
    }
  }

  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  lines << Format("tests %zu, succeeded %zu, partial %zu, failed %zu, time %.2f s\n",
                  inputs.size(), inputs.size() - failed - partial, partial, failed, seconds)
        << std::flush;
  return status;
}

}  // namespace gc
