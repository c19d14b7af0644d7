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
#include "cli/output_names.h"
#include "cli/processing_option_flags.h"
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
  OutputClaims claims;
  if (const auto clash = ClaimOutputs(
          claims, {{"--csv", options.csv}, {"--json", options.json}, {"--plot", options.plot}}))
    return refuse(*clash);

  // The list of tests. Named in the arguments it is read whole and checked before any work; on
  // standard input (-) it is read as the tests run, and a test whose outputs would reach another
  // output's file fails with that reason.
  CampaignInputReader reader{options.directories, &in, options.nullSeparated ? '\0' : '\n'};
  std::set<std::string> takenNames;
  std::size_t listed = 0;
  std::string clash;
  const auto listNext = [&]() -> std::optional<CampaignJob> {
    auto input = NextCampaignInput(reader);
    if (!input) return std::nullopt;
    CampaignJob job{listed++, *input, UniqueReportName(takenNames, input->directory)};
    clash.clear();
    if (job.input.error.empty())
      if (auto mistake = ClaimTestOutputs(claims, options, job)) clash = *mistake;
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

  // A table may go to standard output ("-"); the summary lines then go to the error stream.
  std::ostream& lines = csvOut || jsonOut ? err : out;

  // The tables and the plot are one set: streamed as the rows come (into temporary files beside
  // their targets, or in place into a pipe, a device or standard output) and put in place
  // together when the campaign ends.
  OutputSet tables(out);
  std::optional<std::size_t> csv, json, plot;
  try {
    if (!options.csv.empty()) csv = tables.Add(options.csv);
    if (!options.json.empty()) json = tables.Add(options.json);
    if (!options.plot.empty()) plot = tables.Add(options.plot, Delivery::AfterCommit);
  } catch (const Error& e) {
    return refuse(e.what());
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
    if (!input.error.empty()) return {FailedCampaignRow(input.directory, input.error), {}};
    ProcessOptions test = options.processing;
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
      const std::string instrument = InstrumentOfDirectory(input.directory);
      std::optional<ScanDay> first;
      std::error_code dirEc;
      for (fs::directory_iterator it(platform::PathOf(input.directory), dirEc), end;
           !dirEc && it != end; it.increment(dirEc)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || (name[0] != 'w' && name[0] != 'W')) continue;
        const auto day = ScanDayOfName(name);
        if (day && (!first || *day < *first)) first = day;
      }
      test.oldDcf = ChooseOldDcf(options.oldDcfDir, instrument, first);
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

  std::string outputError;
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
    err << "gratingcal: error: " << reader.error << '\n';
    status = 1;
  }
  if (json) writeTables([&] { tables.Write(*json, "\n]\n"); });
  if (plot && outputError.empty()) {
    const DrawingEntries* drawing = hooks.drawing ? hooks.drawing(err) : nullptr;
    if (!drawing) {
      outputError = "cannot draw the plot " + options.plot + ": " +
                    (hooks.drawing ? "the drawing layer is not available."
                                   : "this build cannot draw charts.");
    } else if (const Result<std::string> picture = drawing->ozoneSumPlot(plotPoints, options.plot);
               !picture) {
      err << "gratingcal: " << picture.error() << '\n';
      outputError = "cannot draw the plot " + options.plot + ".";
    } else {
      writeTables([&] { tables.Write(*plot, *picture); });
    }
  }
  UnlessFailed(outputError, [&] { tables.Commit(); });
  if (!outputError.empty()) {
    tables.Discard();
    err << "gratingcal: error: " << outputError << (outputError.back() == '.' ? "" : ".");
    if (csv || json || plot)
      err << " The tables and the plot go as one set: no file of them was replaced.";
    err << '\n';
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
