#include "cli/history_command.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <functional>
#include <iostream>
#include <memory>
#include <thread>

#include "cli/campaign_inputs.h"
#include "cli/campaign_runner.h"
#include "cli/history_csv.h"
#include "cli/history_json.h"
#include "cli/history_run.h"
#include "cli/history_table.h"
#include "cli/output_names.h"
#include "cli/process_options.h"
#include "cli/processing_option_flags.h"
#include "cli/test_list_options.h"
#include "cli/usage_mistakes.h"
#include "history/history_charts.h"
#include "platform/terminal.h"
#include "report/chart_format.h"
#include "report/drawing_entries.h"
#include "report/history_page.h"
#include "shell/format.h"
#include "shell/output_set.h"
#include "shell/text_file.h"

namespace gc {

CLI::App* AddHistoryCommand(CLI::App& app, HistoryOptions& o) {
  CLI::App* cmd = app.add_subcommand(
      "history",
      "Process every dispersion test of one or more instruments, each as `process` would, "
      "compare each test with the one before it and fit the drift of the wavelength scale.");
  AddTestListArguments(*cmd, o.directories, o.nullSeparated,
                       "all of it before the first test runs");
  AddProcessingOptions(*cmd, o.processing);
  cmd->add_option("--csv", o.csv,
                  "Write one row per test and one per pair to FILE; - is standard output, and "
                  "the table then goes to standard error. Default: none.")
      ->type_name("FILE");
  cmd->add_option("--json", o.json,
                  "Write the history, per instrument its tests, pairs and drift, to FILE; - is "
                  "standard output, and the table then goes to standard error. Default: none.")
      ->type_name("FILE");
  cmd->add_option("--plot", o.plot,
                  "Draw per instrument its ozone sums with +-u against the date and its slits' "
                  "wavelength changes, one panel per instrument, to FILE: .png, .svg or .pdf "
                  "(also .bmp). Default: none.")
      ->type_name("FILE");
  cmd->add_option("--pdf", o.pdf,
                  "Write the history report, a page per instrument with its table and both "
                  "charts, to FILE (an A4 PDF). Default: none.")
      ->type_name("FILE");
  AddJobsOption(*cmd, o.jobs);
  return cmd;
}

int RunHistoryCommand(const HistoryOptions& options, const BatchHooks& hooks, std::istream& in,
                      std::ostream& out, std::ostream& err) {
  const auto start = std::chrono::steady_clock::now();
  const auto refuse = [&err](const std::string& mistake) {
    err << UsageLine("history", mistake) << '\n';
    return kUsageStatus;
  };
  if (const auto mistake = JobsMistake(options.jobs)) return refuse(*mistake);
  if (!options.processing.oldDcf.empty())
    return refuse("--old-dcf " + options.processing.oldDcf +
                  ": not with history, which compares each test with the test before it.");

  // The processing options are the same for every test: checked once, before any work.
  ProcessOptions common = options.processing;
  common.directory = ".";
  if (const auto mistake = CheckProcessOptions(common)) return refuse(*mistake);

  if (!options.plot.empty() && !ChartFormatOf(options.plot))
    return refuse(OptionMistake("--plot", options.plot,
                                "the extension gives the picture's format: .png, .svg or .pdf "
                                "(also .bmp)."));
  if (const auto refused = FormatNotInThisBuild(options.plot))
    return refuse(OptionMistake("--plot", options.plot, *refused));
  for (const auto& [option, path] :
       {std::pair{"--plot", &options.plot}, std::pair{"--pdf", &options.pdf}})
    if (!path->empty())
      if (const auto mistake = CheckOutputFile(option, *path)) return refuse(*mistake);
  // One output at most on standard output; the table then goes to the error stream.
  std::vector<std::string> toStandardOutput;
  for (const auto& [option, path] :
       {std::pair{"--csv", &options.csv}, std::pair{"--json", &options.json},
        std::pair{"--plot", &options.plot}, std::pair{"--pdf", &options.pdf}})
    if (NamesStandardOutput(*path)) toStandardOutput.push_back(std::string(option) + " " + *path);
  if (toStandardOutput.size() > 1)
    return refuse(toStandardOutput[0] + " and " + toStandardOutput[1] +
                  ": only one of them can go to standard output.");
  OutputClaims claims;
  if (const auto clash = ClaimOutputs(claims, {{"--csv", options.csv},
                                               {"--json", options.json},
                                               {"--plot", options.plot},
                                               {"--pdf", options.pdf}}))
    return refuse(*clash);

  // The whole list is read before any test runs: the order of an instrument's tests is known
  // only then.
  CampaignInputReader reader{options.directories, &in, options.nullSeparated ? '\0' : '\n'};
  std::vector<CampaignInput> inputs;
  while (auto input = NextCampaignInput(reader)) inputs.push_back(std::move(*input));
  if (inputs.empty())
    return refuse(reader.error.empty() ? "DIR: no test directory given." : reader.error);

  std::ostream& lines = toStandardOutput.empty() ? out : err;
  OutputSet tables(out);
  std::optional<std::size_t> csv, json, plot, pdf;
  try {
    if (!options.csv.empty()) csv = tables.Add(options.csv);
    if (!options.json.empty()) json = tables.Add(options.json);
    if (!options.plot.empty()) plot = tables.Add(options.plot, Delivery::AfterCommit);
    if (!options.pdf.empty()) pdf = tables.Add(options.pdf, Delivery::AfterCommit);
  } catch (const Error& e) {
    return refuse(e.what());
  }

  // Each test's instrument and dates from its folder's names, then the order of the runs: by
  // instrument, each instrument's tests latest first, so that one processed model per
  // instrument is kept at a time (see InstrumentHistoryBuilder).
  std::vector<HistoryTest> tests;
  for (const CampaignInput& input : inputs) {
    if (input.error.empty()) {
      tests.push_back(ListHistoryTest(input.directory));
      continue;
    }
    HistoryTest failed;
    failed.directory = input.directory;
    failed.folder = OwnName(input.directory);
    failed.why = input.error;
    tests.push_back(std::move(failed));
  }
  const std::vector<InstrumentTests> groups = GroupByInstrument(tests);
  std::vector<std::size_t> order, groupOf;
  for (std::size_t g = 0; g < groups.size(); ++g)
    for (auto it = groups[g].tests.rbegin(); it != groups[g].tests.rend(); ++it) {
      order.push_back(*it);
      groupOf.push_back(g);
    }

  int jobs = options.jobs;
  if (jobs <= 0) jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  jobs = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(jobs), tests.size()));

  // Workers run different tests of the list, which is not resized while they do.
  std::size_t next = 0;
  const auto nextJob = [&]() -> std::optional<CampaignJob> {
    if (next >= order.size()) return std::nullopt;
    const std::size_t seq = next++;
    return CampaignJob{seq, inputs[order[seq]], {}};
  };
  const bool keepRecords = json.has_value();
  const auto runOne = [&](const CampaignJob& job) -> CampaignOutcome {
    if (job.input.error.empty()) RunHistoryTest(tests[order[job.index]], common, keepRecords);
    return {};
  };

  std::string outputError;
  const auto writeTables = [&](const std::function<void()>& write) {
    UnlessFailed(outputError, write);
  };
  writeTables([&] {
    if (csv) tables.Write(*csv, HistoryCsvHeader());
    if (json) tables.Write(*json, HistoryJsonStart());
  });

  std::size_t failed = 0, excluded = 0, evaluated = 0, pairs = 0, significant = 0, written = 0;
  // An instrument's outputs, written as soon as its last test is in; its records go then.
  std::vector<HistoryPage> pages;  // for the pictures and the report
  const auto writeInstrument = [&](const InstrumentHistory& h) {
    const std::string table = HistoryTable(tests, h);
    lines << table << std::flush;
    // A page for every instrument with a test that has figures on a date; a list of folders that
    // failed alone (a stray file among the tests) draws no empty panel.
    if ((plot || pdf) && !h.scale.empty())
      pages.push_back(
          {h.instrument, table, OzoneSumHistoryChart(tests, h), WavelengthChangeChart(h)});
    writeTables([&] {
      if (csv) tables.Write(*csv, HistoryCsvRows(tests, h));
      if (json) tables.Write(*json, HistoryJsonInstrument(tests, h, written == 0));
    });
    ++written;
    for (const HistoryPair& p : h.pairs) {
      ++pairs;
      if (p.comparison && p.comparison->significant) ++significant;
    }
    for (std::size_t i : h.tests) {
      const HistoryTest& t = tests[i];
      if (t.status == HistoryStatus::Failed) ++failed;
      if (t.status == HistoryStatus::Excluded) ++excluded;
      if (t.figures) ++evaluated;
      tests[i].record.reset();
    }
  };

  const bool progress = platform::IsTerminal(platform::StandardStream::Error) && &err == &std::cerr;
  {
    std::optional<InstrumentHistoryBuilder> builder;
    std::size_t group = 0;
    CampaignRunner runner(nextJob, runOne, static_cast<std::size_t>(jobs) * 4);
    runner.Start(jobs);
    while (auto taken = runner.Take()) {
      const std::size_t seq = taken->first.index;
      if (builder && groupOf[seq] != group) {
        if (progress) err << "\r\033[K" << std::flush;
        writeInstrument(FinishInstrumentHistory(*builder, tests));
        builder.reset();
      }
      if (!builder) {
        group = groupOf[seq];
        builder.emplace();
        builder->history.instrument = groups[group].instrument;
      }
      AddEarlierTest(*builder, tests, order[seq]);
      if (progress) err << "\r\033[K[" << seq + 1 << "/" << order.size() << "]" << std::flush;
    }
    if (progress) err << "\r\033[K" << std::flush;
    if (builder) writeInstrument(FinishInstrumentHistory(*builder, tests));
  }

  int status = failed ? 1 : 0;
  if (!reader.error.empty()) {
    err << "gratingcal: error: " << reader.error << '\n';
    status = 1;
  }
  if (json) writeTables([&] { tables.Write(*json, HistoryJsonEnd(written > 0)); });
  if ((plot || pdf) && outputError.empty()) {
    const DrawingEntries* drawing = hooks.drawing ? hooks.drawing(err) : nullptr;
    const std::string what = plot ? "the plot " + options.plot : "the report " + options.pdf;
    if (!drawing) {
      outputError = "cannot draw " + what + ": " +
                    (hooks.drawing ? "the drawing layer is not available."
                                   : "this build cannot draw charts.");
    }
    // The plot and the report share one start of the drawing layer.
    const std::shared_ptr<void> keep = drawing ? drawing->keepDrawing() : nullptr;
    if (drawing && plot) {
      if (const Result<std::string> picture = drawing->historyPlot(pages, options.plot)) {
        writeTables([&] { tables.Write(*plot, *picture); });
      } else {
        err << "gratingcal: error: " << picture.error() << '\n';
        outputError = "cannot draw the plot " + options.plot + ".";
      }
    }
    if (drawing && pdf && outputError.empty()) {
      if (const Result<std::string> report = drawing->historyReport(pages))
        writeTables([&] { tables.Write(*pdf, *report); });
      else
        outputError = "cannot draw the report " + options.pdf + ": " + report.error();
    }
  }
  UnlessFailed(outputError, [&] { tables.Commit(); });
  if (!outputError.empty()) {
    tables.Discard();
    err << "gratingcal: error: " << outputError << (outputError.back() == '.' ? "" : ".")
        << " The tables, the plot and the report go as one set: no file of them was replaced.\n";
    status = 1;
  }

  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  lines << Format(
               "tests %zu, evaluated %zu, excluded %zu, failed %zu, pairs %zu, significant %zu, "
               "time %.2f s\n",
               tests.size(), evaluated, excluded, failed, pairs, significant, seconds)
        << std::flush;
  return status;
}

}  // namespace gc
