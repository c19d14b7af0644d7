#include "cli/campaign_command.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <iostream>
#include <optional>
#include <set>
#include <thread>
#include <utility>

#include "cli/campaign_inputs.h"
#include "cli/campaign_row.h"
#include "cli/campaign_runner.h"
#include "cli/drawing.h"
#include "cli/input_clash.h"
#include "cli/line_text.h"
#include "cli/output_failure.h"
#include "cli/output_names.h"
#include "cli/processing_option_flags.h"
#include "cli/test_folder.h"
#include "cli/test_list_options.h"
#include "cli/test_run.h"
#include "cli/usage_mistakes.h"
#include "platform/paths.h"
#include "platform/terminal.h"
#include "report/calibration_summary.h"
#include "report/chart_format.h"
#include "shell/format.h"
#include "shell/model.h"
#include "shell/output_set.h"
#include "shell/text_file.h"

namespace gc {

namespace fs = std::filesystem;

namespace {

// Where a test's calibration report goes.
std::string ReportPath(const std::string& pdfDir, const std::string& name) {
  return platform::TextOf(platform::PathOf(pdfDir) / platform::PathOf(name + ".pdf"));
}

std::optional<OzoneSumPoint> PlotPoint(const CampaignRow& row) {
  if (!row.ok() || !row.firstDay || !std::isfinite(row.ozoneSum)) return std::nullopt;
  return OzoneSumPoint{row.instrument, row.firstDay->year, row.firstDay->dayOfYear, row.ozoneSum,
                       row.ozoneSumUncertainty};
}

// A test's own outputs (its reports under --out, its calibration report under --pdf-dir),
// claimed against every other output of the campaign; the mistake when one is taken.
std::optional<std::string> ClaimTestOutputs(OutputClaims& claims, const CampaignOptions& o,
                                            const CampaignJob& job) {
  const std::string test = " of the test " + job.input.directory;
  if (!o.out.empty()) {
    const fs::path dir = platform::PathOf(o.out) / platform::PathOf(job.name);
    if (auto m = Claim(claims, "the report directory " + platform::TextOf(dir) + test,
                       platform::TextOf(dir)))
      return m;
    for (const char* file : {"lf", "lf.dat"})
      if (auto m = Claim(claims, "the report " + platform::TextOf(dir / file) + test,
                         platform::TextOf(dir / file)))
        return m;
  }
  if (!o.pdfDir.empty()) {
    const std::string pdf = ReportPath(o.pdfDir, job.name);
    if (auto m = Claim(claims, "the calibration report " + pdf + test, pdf)) return m;
  }
  return std::nullopt;
}

}  // namespace

CLI::App* AddCampaignCommand(CLI::App& app, CampaignOptions& o) {
  CLI::App* cmd = app.add_subcommand(
      "campaign",
      "Process many dispersion test directories, each as `process` would, on worker threads, and "
      "summarise them.");
  AddTestListArguments(*cmd, o.directories, o.nullSeparated, "as the tests are run");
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
  AddJobsOption(*cmd, o.jobs);
  return cmd;
}

int RunCampaignCommand(const CampaignOptions& options, const BatchHooks& hooks, std::istream& in,
                       std::ostream& out, std::ostream& err) {
  const auto start = std::chrono::steady_clock::now();
  const auto refuse = [&err](const std::string& mistake) {
    err << UsageLine("campaign", mistake) << '\n';
    return kUsageStatus;
  };
  if (const auto mistake = JobsMistake(options.jobs)) return refuse(*mistake);
  if (!options.plot.empty() && !ChartFormatOf(options.plot))
    return refuse(OptionMistake("--plot", options.plot,
                                "the extension gives the picture's format: .png or .svg (also "
                                ".bmp, .pdf)."));
  if (const auto refused = FormatNotInThisBuild(options.plot))
    return refuse(OptionMistake("--plot", options.plot, *refused));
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

  // Every output of the call reaches a file of its own: the tables and the plot here, each
  // test's reports as the test is listed.
  const std::vector<std::pair<std::string, std::string>> named = {
      {"--csv", options.csv}, {"--json", options.json}, {"--plot", options.plot}};
  OutputClaims claims;
  if (const auto clash = ClaimOutputs(claims, named)) return refuse(*clash);
  // No output replaces a file that a test reads: the old constants, and each test's scans and
  // header as the test is listed.
  const std::vector<OutputPlace> places = PlacesOf(named);
  if (const auto clash =
          ClashWithFile(places, options.processing.oldDcf, "the old constants file (--old-dcf)"))
    return refuse(*clash);
  if (!options.oldDcfDir.empty())
    if (const auto clash = ClashWithFolder(places, options.oldDcfDir, FolderReads::Constants))
      return refuse(*clash);

  // The list of tests. Named in the arguments it is read whole and checked before any work; on
  // standard input (-) it is read as the tests run, and a test whose outputs would reach another
  // output's file fails with that reason.
  CampaignInputReader reader{options.directories, &in, options.nullSeparated ? '\0' : '\n'};
  std::set<std::string> takenNames;
  TakenFolders takenFolders;
  std::size_t listed = 0;
  std::string clash;
  const auto listNext = [&]() -> std::optional<CampaignJob> {
    auto input = NextCampaignInput(reader);
    if (!input) return std::nullopt;
    clash.clear();
    if (input->error.empty()) {
      input->note = TakeFolder(takenFolders, input->directory);
      if (!input->note.empty()) return CampaignJob{listed++, *input, {}};
    }
    CampaignJob job{listed++, *input, UniqueReportName(takenNames, input->directory)};
    if (job.input.error.empty()) {
      if (auto mistake = ClaimTestOutputs(claims, options, job))
        clash = *mistake;
      else if (auto read = ClashWithFolder(places, job.input.directory, FolderReads::Scans))
        clash = *read;
    }
    return job;
  };
  const bool fromStandardInput = std::find(options.directories.begin(), options.directories.end(),
                                           "-") != options.directories.end();
  std::deque<CampaignJob> early;
  while (auto job = early.empty() || !fromStandardInput ? listNext() : std::nullopt) {
    if (!clash.empty()) return refuse(clash);
    early.push_back(std::move(*job));
  }
  if (early.empty())
    return refuse(reader.error.empty() ? "DIR: no test directory given." : reader.error);
  // The tables' directories exist (after the claims, which say more of a name taken twice).
  for (const auto& [option, path] :
       {std::pair{"--csv", &options.csv}, std::pair{"--json", &options.json}})
    if (!path->empty() && *path != "-")
      if (const auto mistake = CheckOutputFile(option, *path)) return refuse(*mistake);

  // A table may go to standard output ("-"); the summary lines then go to the error stream.
  std::ostream& lines = csvOut || jsonOut ? err : out;

  // The tables and the plot are one set: streamed as the rows come (into temporary files beside
  // their targets, or in place into a pipe, a device or standard output) and put in place
  // together when the campaign ends.
  OutputSet tables(out);
  std::optional<std::size_t> csv, json, plot;
  OutputFailure outputError;
  csv = AddOutput(tables, outputError, options.csv, Delivery::AsWritten);
  json = AddOutput(tables, outputError, options.json, Delivery::AsWritten);
  plot = AddOutput(tables, outputError, options.plot, Delivery::AfterCommit);
  const std::string set = "The tables and the plot";
  if (outputError.failed()) {  // found before any work, but no mistake of usage
    tables.Discard();
    err << OutputFailureLine("campaign", outputError, named, set) << '\n';
    return 1;
  }

  int jobs = options.jobs;
  if (jobs <= 0) jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  if (!fromStandardInput)
    jobs = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(jobs), early.size()));

  const ReportRenderer drawnReports = DrawnReports(hooks, err);
  std::function<void(const std::function<void()>&)> onMainThread;
  // Qt draws on the main thread only: a worker hands the drawing of its report there, and its
  // save writes the report with the test's other files as one set.
  const auto drawOnMainThread = [&](const Model& m, const RunNotes& notes) {
    Result<std::string> drawn = Failure{};
    onMainThread([&] { drawn = drawnReports(m, notes); });
    return drawn;
  };
  const auto runOne = [&](const CampaignJob& job) -> CampaignOutcome {
    const CampaignInput& input = job.input;
    if (!input.note.empty()) return {};  // taken once, under its first name
    if (!input.error.empty()) return {FailedCampaignRow(input.directory, input.error), {}};
    ProcessOptions test = options.processing;
    test.stepsOnlyWithoutHeader = true;
    test.directory = input.directory;
    test.json.clear();
    test.dcf.clear();
    if (!options.pdfDir.empty()) test.pdf = ReportPath(options.pdfDir, job.name);
    if (!options.out.empty()) {
      test.out = platform::TextOf(platform::PathOf(options.out) / platform::PathOf(job.name));
      std::error_code outEc;
      fs::create_directories(platform::PathOf(test.out), outEc);
      if (outEc)
        return {FailedCampaignRow(input.directory,
                                  "cannot make the directory " + test.out + ": " + outEc.message()),
                {}};
    }
    if (!options.oldDcfDir.empty()) {
      // The old constants are chosen by the day of the first scan that the run will store.
      const TestFolderFacts facts = LearnTestFolder(input.directory, options.processing);
      const std::string instrument = facts.instruments.size() == 1
                                         ? facts.instruments.front()
                                         : InstrumentOfDirectory(input.directory);
      test.oldDcf = ChooseOldDcf(options.oldDcfDir, instrument, facts.firstDay);
    }
    // A test without old constants of its instrument: the first of its warnings, in the record
    // and the report as in the count.
    const std::string noOldConstants =
        !options.oldDcfDir.empty() && test.oldDcf.empty()
            ? "no old constants file of this instrument in " + options.oldDcfDir
            : std::string();
    const ReportRenderer renderReport = [&](const Model& m, const RunNotes& notes) {
      if (noOldConstants.empty()) return drawOnMainThread(m, notes);
      RunNotes warned = notes;
      warned.warnings.insert(warned.warnings.begin(), noOldConstants);
      return drawOnMainThread(m, warned);
    };
    // The summary line reads a part of each test's record; --json writes all of it.
    TestRun run = RunTest(test, options.json.empty() ? RecordScope::Summary : RecordScope::Whole,
                          renderReport);
    if (!noOldConstants.empty() && run.status == 0) {
      run.warnings.insert(run.warnings.begin(), noOldConstants);
      if (run.record && (*run.record)["warnings"].is_array()) {
        auto& warnings = (*run.record)["warnings"];
        warnings.insert(warnings.begin(), noOldConstants);
      }
    }
    return {MakeCampaignRow(input.directory, run), std::move(run.record)};
  };
  const auto nextJob = [&]() -> std::optional<CampaignJob> {
    if (!early.empty()) {
      CampaignJob job = std::move(early.front());
      early.pop_front();
      return job;
    }
    auto job = listNext();
    if (job && !clash.empty()) job->input.error = clash;
    return job;
  };

  const auto writeTables = [&](const std::function<void()>& write) {
    UnlessFailed(outputError, write);
  };
  writeTables([&] {
    if (csv) tables.Write(*csv, CampaignCsvHeader());
    if (json) tables.Write(*json, "[");
  });

  const bool progress = platform::IsTerminal(platform::StandardStream::Error) && &err == &std::cerr;
  std::size_t count = 0, failed = 0, partial = 0;
  std::vector<OzoneSumPoint> plotPoints;
  {
    CampaignRunner runner(nextJob, runOne, static_cast<std::size_t>(jobs) * 4);
    onMainThread = [&runner](const std::function<void()>& call) { runner.OnMainThread(call); };
    runner.Start(jobs);
    while (auto taken = runner.Take()) {
      if (const CampaignInput& input = taken->first.input; !input.note.empty()) {
        if (progress) err << "\r\033[K";
        err << UsageLine("campaign", LineText(input.directory) + ": " + input.note + ".") << '\n';
        continue;
      }
      const CampaignOutcome& outcome = taken->second;
      ++count;
      if (outcome.row.failed()) ++failed;
      if (outcome.row.partial()) ++partial;
      if (progress) err << "\r\033[K";
      lines << CampaignSummaryLine(outcome.row) << std::flush;
      if (progress) {
        err << "[" << count;
        if (runner.ListEnded()) err << "/" << runner.Listed();
        err << "] " << failed << " failed" << std::flush;
      }
      if (auto point = PlotPoint(outcome.row)) plotPoints.push_back(*point);
      writeTables([&] {
        if (csv) tables.Write(*csv, CampaignCsvLine(outcome.row));
        if (json)
          tables.Write(*json, (count > 1 ? ",\n" : "\n") +
                                  CampaignRecord(outcome.row, outcome.record).dump(2));
      });
    }
  }
  if (progress) err << "\r\033[K" << std::flush;

  int status = failed ? 1 : 0;
  if (!reader.error.empty()) {
    err << UsageLine("campaign", reader.error) << '\n';
    status = 1;
  }
  if (json) writeTables([&] { tables.Write(*json, "\n]\n"); });
  if (plot && !outputError.failed()) {
    const DrawingEntries* drawing = hooks.drawing ? hooks.drawing(err) : nullptr;
    if (!drawing) {
      outputError = {
          std::string("cannot draw it: ") + (hooks.drawing ? "the drawing layer is not available."
                                                           : "this build cannot draw charts."),
          options.plot};
    } else if (const Result<std::string> picture = drawing->ozoneSumPlot(plotPoints, options.plot);
               !picture) {
      outputError = {"cannot draw it: " + picture.error(), options.plot};
    } else {
      writeTables([&] { tables.Write(*plot, *picture); });
    }
  }
  UnlessFailed(outputError, [&] { tables.Commit(); });
  if (outputError.failed()) {
    tables.Discard();
    err << OutputFailureLine("campaign", outputError, named, set) << '\n';
    status = 1;
  }

  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  lines << Format("tests %zu, succeeded %zu, partial %zu, failed %zu, time %.2f s\n", count,
                  count - failed - partial, partial, failed, seconds)
        << std::flush;
  return status;
}

}  // namespace gc
