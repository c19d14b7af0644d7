#include "cli/history_command.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <deque>
#include <iostream>
#include <map>
#include <mutex>
#include <thread>

#include "cli/campaign_inputs.h"
#include "cli/campaign_runner.h"
#include "cli/history_csv.h"
#include "cli/history_json.h"
#include "cli/history_run.h"
#include "cli/history_table.h"
#include "cli/output_names.h"
#include "cli/processing_option_flags.h"
#include "cli/usage_mistakes.h"
#include "shell/format.h"
#include "shell/output_set.h"
#include "shell/text_file.h"

namespace gc {

CLI::App* AddHistoryCommand(CLI::App& app, HistoryOptions& o) {
  CLI::App* cmd = app.add_subcommand(
      "history",
      "Process every dispersion test of one or more instruments, each as `process` would, "
      "compare each test with the one before it and fit the drift of the wavelength scale.");
  cmd->add_option("DIR", o.directories,
                  "Test directories (required); patterns are expanded; - reads one directory per "
                  "line from standard input, as the tests are run.")
      ->type_name("DIR")
      ->required();
  cmd->add_flag("-0,--null", o.nullSeparated,
                "The list on standard input (-) separates its directories by NUL bytes, as "
                "find -print0 writes them. Default: one per line.");
  AddProcessingOptions(*cmd, o.processing);
  cmd->add_option("--csv", o.csv,
                  "Write one row per test and one per pair to FILE; - is standard output, and "
                  "the table then goes to standard error. Default: none.")
      ->type_name("FILE");
  cmd->add_option("--json", o.json,
                  "Write the history, per instrument its tests, pairs and drift, to FILE; - is "
                  "standard output, and the table then goes to standard error. Default: none.")
      ->type_name("FILE");
  cmd->add_option("--jobs", o.jobs,
                  "Worker threads: a whole number from 1 to 256. Default: the number of cores.")
      ->type_name("N");
  return cmd;
}

int RunHistoryCommand(const HistoryOptions& options, std::istream& in, std::ostream& out,
                      std::ostream& err) {
  const auto start = std::chrono::steady_clock::now();
  const auto refuse = [&err](const std::string& mistake) {
    err << UsageLine("history", mistake) << '\n';
    return kUsageStatus;
  };
  if (options.jobs != kDefaultJobs && (options.jobs < 1 || options.jobs > 256))
    return refuse(
        OptionMistake("--jobs", std::to_string(options.jobs), ExpectedWholeNumber(1, 256)));
  if (!options.processing.oldDcf.empty())
    return refuse("--old-dcf " + options.processing.oldDcf +
                  ": not with history, which compares each test with the test before it.");

  // The processing options are the same for every test: checked once, before any work.
  ProcessOptions common = options.processing;
  common.directory = ".";
  if (const auto mistake = CheckProcessOptions(common)) return refuse(*mistake);

  const bool csvOut = NamesStandardOutput(options.csv), jsonOut = NamesStandardOutput(options.json);
  if (csvOut && jsonOut)
    return refuse("--csv " + options.csv + " and --json " + options.json +
                  ": only one of them can go to standard output.");
  OutputClaims claims;
  for (const auto& [option, path] :
       {std::pair<const char*, const std::string&>{"--csv", options.csv},
        {"--json", options.json}}) {
    if (path.empty()) continue;
    if (const auto clash = Claim(claims, std::string(option) + " " + path, path))
      return refuse(*clash);
  }

  // The list of tests: named in the arguments it is read whole before any work; on standard
  // input (-) it is read as the tests run.
  CampaignInputReader reader{options.directories, &in, options.nullSeparated ? '\0' : '\n'};
  std::size_t listed = 0;
  const auto listNext = [&]() -> std::optional<CampaignJob> {
    auto input = NextCampaignInput(reader);
    if (!input) return std::nullopt;
    return CampaignJob{listed++, *input, input->directory};
  };
  const bool fromStandardInput = std::find(options.directories.begin(), options.directories.end(),
                                           "-") != options.directories.end();
  std::deque<CampaignJob> early;
  while (auto job = early.empty() || !fromStandardInput ? listNext() : std::nullopt)
    early.push_back(std::move(*job));
  if (early.empty())
    return refuse(reader.error.empty() ? "DIR: no test directory given." : reader.error);

  std::ostream& lines = csvOut || jsonOut ? err : out;
  OutputSet tables(out);
  std::optional<std::size_t> csv, json;
  try {
    if (!options.csv.empty()) csv = tables.Add(options.csv);
    if (!options.json.empty()) json = tables.Add(options.json);
  } catch (const FileError& e) {
    return refuse(e.what());
  }

  int jobs = options.jobs;
  if (jobs <= 0) jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  if (!fromStandardInput)
    jobs = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(jobs), early.size()));

  // Each worker leaves its test here; the tests are taken in the order listed.
  std::mutex doneMutex;
  std::map<std::size_t, HistoryTest> done;
  const auto runOne = [&](const CampaignJob& job) -> CampaignOutcome {
    HistoryTest test;
    if (!job.input.error.empty()) {
      test.directory = job.input.directory;
      test.folder = OwnName(job.input.directory);
      test.why = job.input.error;
    } else {
      test = RunHistoryTest(job.input.directory, common);
    }
    std::lock_guard lock(doneMutex);
    done.emplace(job.index, std::move(test));
    return {};
  };
  const auto nextJob = [&]() -> std::optional<CampaignJob> {
    if (!early.empty()) {
      CampaignJob job = std::move(early.front());
      early.pop_front();
      return job;
    }
    return listNext();
  };

  const bool progress = ::isatty(STDERR_FILENO) == 1 && &err == &std::cerr;
  History history;
  {
    CampaignRunner runner(nextJob, runOne, static_cast<std::size_t>(jobs) * 4);
    runner.Start(jobs);
    while (auto taken = runner.Take()) {
      std::lock_guard lock(doneMutex);
      history.tests.push_back(std::move(done.at(taken->first.index)));
      done.erase(taken->first.index);
      if (progress) {
        err << "\r\033[K[" << history.tests.size();
        if (runner.ListEnded()) err << "/" << runner.Listed();
        err << "]" << std::flush;
      }
    }
  }
  if (progress) err << "\r\033[K" << std::flush;

  // The comparisons need both tests' models; each instrument's are let go once it is done.
  for (const InstrumentTests& group : GroupByInstrument(history.tests)) {
    history.instruments.push_back(MakeInstrumentHistory(history.tests, group));
    for (std::size_t i : group.tests) history.tests[i].model.reset();
  }

  std::size_t failed = 0, excluded = 0, evaluated = 0, pairs = 0, significant = 0;
  for (const HistoryTest& t : history.tests) {
    if (t.status == HistoryStatus::Failed) ++failed;
    if (t.status == HistoryStatus::Excluded) ++excluded;
    if (t.figures) ++evaluated;
  }
  std::string csvText = csv ? HistoryCsvHeader() : std::string();
  for (const InstrumentHistory& h : history.instruments) {
    lines << HistoryTable(history, h) << std::flush;
    if (csv) csvText += HistoryCsvRows(history, h);
    for (const HistoryPair& p : h.pairs) {
      ++pairs;
      if (p.comparison && p.comparison->significant) ++significant;
    }
  }

  int status = failed ? 1 : 0;
  if (!reader.error.empty()) {
    err << "gratingcal: error: " << reader.error << '\n';
    status = 1;
  }
  std::string outputError;
  try {
    if (csv) tables.Write(*csv, csvText);
    if (json) tables.Write(*json, HistoryJson(history).dump(2) + "\n");
    tables.Commit();
  } catch (const FileError& e) {
    outputError = e.what();
  }
  if (!outputError.empty()) {
    tables.Discard();
    err << "gratingcal: error: " << outputError << (outputError.back() == '.' ? "" : ".")
        << " The tables go as one set: no file of them was replaced.\n";
    status = 1;
  }

  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  lines << Format(
               "tests %zu, evaluated %zu, excluded %zu, failed %zu, pairs %zu, significant %zu, "
               "time %.2f s\n",
               history.tests.size(), evaluated, excluded, failed, pairs, significant, seconds)
        << std::flush;
  return status;
}

}  // namespace gc
