/*
 * Registers and runs the history command. RunHistoryCommand first refuses bad usage with
 * kUsageStatus, checking the processing options, the output names and their clashes, the whole
 * folder list against its limits, and repeated folders. It then opens the outputs and reads each
 * test's instrument and dates on worker threads. Next it orders the tests by instrument, each
 * instrument's tests in reverse of their group order, and runs them through a CampaignRunner.
 * Results arrive in that order, so an instrument's history is finished and written when the next
 * instrument's first test arrives. The pictures and the report are drawn at the end from the
 * collected pages, and all outputs are committed or discarded together.
 */
#include "cli/history_command.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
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
#include "cli/input_clash.h"
#include "cli/line_text.h"
#include "cli/output_failure.h"
#include "cli/output_names.h"
#include "cli/process_options.h"
#include "cli/processing_option_flags.h"
#include "cli/test_folder.h"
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
  cmd->add_flag(
      "--quadratic", o.quadratic,
      "Evaluate every test with a quadratic per slit. Default: the joint cubic fit "
      "(--cubic is the default here), since the quadratic misses real tests' lines. Default: off.");
  // The FILE type name also brings these values under FileNameMistake's check for empty and device
  // names.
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
  if (options.quadratic && options.processing.cubic)
    return refuse("--quadratic and --cubic: choose one mode.");
  ProcessOptions common = options.processing;
  // The cubic mode is on unless --quadratic was given, so --cubic alone changes nothing here.
  common.cubic = !options.quadratic;
  common.directory = ".";
  if (const auto mistake = CheckProcessOptions(common)) return refuse(*mistake);

  if (!options.plot.empty() && !ChartFormatOf(options.plot))
    return refuse(OptionMistake("--plot", options.plot,
                                "the extension gives the picture's format: .png, .svg or .pdf "
                                "(also .bmp)."));
  if (const auto refused = FormatNotInThisBuild(options.plot))
    return refuse(OptionMistake("--plot", options.plot, *refused));
  // Real file names are checked before any work; "-" and an absent option are skipped.
  for (const auto& [option, path] :
       {std::pair{"--csv", &options.csv}, std::pair{"--json", &options.json},
        std::pair{"--plot", &options.plot}, std::pair{"--pdf", &options.pdf}})
    if (!path->empty() && *path != "-")
      if (const auto mistake = CheckOutputFile(option, *path)) return refuse(*mistake);
  // One output at most on standard output; the table then goes to the error stream.
  std::vector<std::string> toStandardOutput;
  for (const auto& [option, path] :
       {std::pair{"--csv", &options.csv}, std::pair{"--json", &options.json},
        std::pair{"--plot", &options.plot}, std::pair{"--pdf", &options.pdf}})
    if (NamesStandardOutput(*path)) toStandardOutput.push_back(std::string(option) + " " + *path);
  // Only the first two such options are named in the message, even when three or four ask for
  // standard output.
  if (toStandardOutput.size() > 1)
    return refuse(toStandardOutput[0] + " and " + toStandardOutput[1] +
                  ": only one of them can go to standard output.");
  const std::vector<std::pair<std::string, std::string>> named = {{"--csv", options.csv},
                                                                  {"--json", options.json},
                                                                  {"--plot", options.plot},
                                                                  {"--pdf", options.pdf}};
  OutputClaims claims;
  if (const auto clash = ClaimOutputs(claims, named)) return refuse(*clash);

  // The whole list is read before any test runs: the order of an instrument's tests is known
  // only then. It is held under a limit, and an entry that can name no folder refuses it whole.
  CampaignInputReader reader{options.directories, &in, options.nullSeparated ? '\0' : '\n'};
  std::vector<CampaignInput> inputs;
  while (auto input = NextCampaignInput(reader)) {
    inputs.push_back(std::move(*input));
    // Checked after each entry, so the reading stops as soon as either limit is passed, and a list
    // without end is never read to its end.
    if (inputs.size() > kHistoryListEntries || reader.bytes > kHistoryListBytes)
      return refuse(
          Format("DIR: the list holds more than %zu test directories or %zu bytes, "
                 "a history's limit; split it by instrument.",
                 kHistoryListEntries, kHistoryListBytes));
  }
  if (!reader.error.empty()) return refuse(reader.error);
  if (inputs.empty()) return refuse("DIR: no test directory given.");

  // A folder listed again under another name is taken once; no output may replace a file that
  // a test reads.
  const std::vector<OutputPlace> places = PlacesOf(named);
  TakenFolders taken;
  std::vector<CampaignInput> distinct;
  std::vector<std::string> notes;
  // An entry read with an error skips the repeat and clash checks but is kept, so its reason
  // reaches the table through tests[i].why.
  for (CampaignInput& input : inputs) {
    if (input.error.empty()) {
      if (const std::string again = TakeFolder(taken, input.directory); !again.empty()) {
        notes.push_back(UsageLine("history", LineText(input.directory) + ": " + again + "."));
        continue;
      }
      if (const auto clash =
              ClashWithFolder(places, input.directory, FolderReads::ScansAndConstants))
        return refuse(*clash);
    }
    distinct.push_back(std::move(input));
  }
  inputs = std::move(distinct);
  // The notes are printed only after every folder passed the clash check, so a refused list prints
  // none of them.
  for (const std::string& note : notes) err << note << '\n';

  // When one output goes to standard output, the tables and the totals go to the error stream,
  // keeping that output unmixed.
  std::ostream& lines = toStandardOutput.empty() ? out : err;
  OutputSet tables(out);
  std::optional<std::size_t> csv, json, plot, pdf;
  OutputFailure outputError;
  csv = AddOutput(tables, outputError, options.csv, Delivery::AsWritten);
  json = AddOutput(tables, outputError, options.json, Delivery::AsWritten);
  plot = AddOutput(tables, outputError, options.plot, Delivery::AfterCommit);
  pdf = AddOutput(tables, outputError, options.pdf, Delivery::AfterCommit);
  const std::string set = "The tables, the plot and the report";
  if (outputError.failed()) {  // found before any work, but no mistake of usage
    tables.Discard();
    err << OutputFailureLine("history", outputError, named, set) << '\n';
    return 1;
  }

  // Each test's instrument and dates from a load of its folder, then the order of the runs: by
  // instrument, each instrument's tests latest first, so that one processed model per
  // instrument is kept at a time (see InstrumentHistoryBuilder).
  int jobs = options.jobs;
  // With jobs <= 0, one worker per hardware thread is used, at least 1 because
  // hardware_concurrency may report 0. The count is then capped at the number of folders: 8
  // threads with 3 folders gives 3. The list is never empty here, so jobs is at least 1.
  if (jobs <= 0) jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  jobs = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(jobs), inputs.size()));
  std::vector<HistoryTest> tests(inputs.size());
  {
    // The atomic counter gives each index to exactly one thread, and each thread writes only
    // tests[i] for its own indices.
    std::atomic<std::size_t> nextFolder{0};
    const auto learn = [&] {
      for (std::size_t i; (i = nextFolder++) < inputs.size();) {
        const CampaignInput& input = inputs[i];
        if (input.error.empty()) {
          tests[i] = ListHistoryTest(input.directory, common);
          continue;
        }
        tests[i].directory = input.directory;
        tests[i].folder = OwnName(input.directory);
        tests[i].why = input.error;
      }
    };
    std::vector<std::thread> learners;
    // The calling thread is itself one of the workers, so only jobs - 1 threads are started.
    for (int j = 1; j < jobs; ++j) learners.emplace_back(learn);
    learn();
    for (std::thread& t : learners) t.join();
  }
  // order holds each group's tests in reverse of their order within the group, and groups stay
  // contiguous. groupOf[seq] gives the group of order[seq].
  const std::vector<InstrumentTests> groups = GroupByInstrument(tests);
  std::vector<std::size_t> order, groupOf;
  for (std::size_t g = 0; g < groups.size(); ++g)
    for (auto it = groups[g].tests.rbegin(); it != groups[g].tests.rend(); ++it) {
      order.push_back(*it);
      groupOf.push_back(g);
    }

  // Workers run different tests of the list, which is not resized while they do.
  std::size_t next = 0;
  const auto nextJob = [&]() -> std::optional<CampaignJob> {
    if (next >= order.size()) return std::nullopt;
    const std::size_t seq = next++;
    // The job's index is its position in `order`, not in `inputs`; runOne maps it back through
    // order.
    return CampaignJob{seq, inputs[order[seq]], {}};
  };
  const bool keepRecords = json.has_value();
  const auto runOne = [&](const CampaignJob& job) -> CampaignOutcome {
    // An entry that came with an error is not run, because learn already filled its test with the
    // reason. JSON records are kept only when --json asks for them.
    if (job.input.error.empty()) RunHistoryTest(tests[order[job.index]], common, keepRecords);
    return {};
  };

  const auto writeTables = [&](const std::function<void()>& write) {
    UnlessFailed(outputError, write);
  };
  // The CSV header and the start of the JSON object go out before any test has run.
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
      // Only the first instrument written gets no comma before its object.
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
      // Once an instrument is written, its tests' records are released, so at most one
      // instrument's records are held at a time.
      tests[i].record.reset();
    }
  };

  // Progress is shown only when standard error is a terminal and err really is std::cerr. The
  // "\r\033[K" sequence returns to the start of the line and clears it.
  const bool progress = platform::IsTerminal(platform::StandardStream::Error) && &err == &std::cerr;
  {
    std::optional<InstrumentHistoryBuilder> builder;
    std::size_t group = 0;
    CampaignRunner runner(nextJob, runOne, static_cast<std::size_t>(jobs) * 4);
    runner.Start(jobs);
    while (auto taken = runner.Take()) {
      const std::size_t seq = taken->first.index;
      // Groups are contiguous in `order`, so a test from another group means the previous
      // instrument has all its tests. That instrument is finished and written, and the builder is
      // reset.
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
      // Tests arrive in reverse of their group order, so each one added comes before those already
      // in the builder.
      AddEarlierTest(*builder, tests, order[seq]);
      if (progress) err << "\r\033[K[" << seq + 1 << "/" << order.size() << "]" << std::flush;
    }
    if (progress) err << "\r\033[K" << std::flush;
    // The last instrument has no following group to trigger its writing, so it is written here.
    if (builder) writeInstrument(FinishInstrumentHistory(*builder, tests));
  }

  // At this point only failed tests set status 1; excluded tests do not. An output failure raises
  // it further down.
  int status = failed ? 1 : 0;
  // With no instrument written, the array closes straight after its "[" and the document stays
  // valid JSON.
  if (json) writeTables([&] { tables.Write(*json, HistoryJsonEnd(written > 0)); });
  if ((plot || pdf) && !outputError.failed()) {
    // Having no hook and having a hook that returns null lead to different messages. The failure
    // is charged to --plot when it was asked for, and otherwise to --pdf.
    const DrawingEntries* drawing = hooks.drawing ? hooks.drawing(err) : nullptr;
    if (!drawing)
      outputError = {
          std::string("cannot draw it: ") + (hooks.drawing ? "the drawing layer is not available."
                                                           : "this build cannot draw charts."),
          plot ? options.plot : options.pdf};
    // The plot and the report share one start of the drawing layer.
    const std::shared_ptr<void> keep = drawing ? drawing->keepDrawing() : nullptr;
    if (drawing && plot) {
      if (const Result<std::string> picture = drawing->historyPlot(pages, options.plot)) {
        writeTables([&] { tables.Write(*plot, *picture); });
      } else {
        outputError = {"cannot draw it: " + picture.error(), options.plot};
      }
    }
    // The report is drawn only if the plot, when asked for, did not fail.
    if (drawing && pdf && !outputError.failed()) {
      if (const Result<std::string> report = drawing->historyReport(pages))
        writeTables([&] { tables.Write(*pdf, *report); });
      else
        outputError = {"cannot draw it: " + report.error(), options.pdf};
    }
  }
  // Commit runs only when nothing has failed yet. A failure during commit is caught by the check
  // below it, which discards every output.
  UnlessFailed(outputError, [&] { tables.Commit(); });
  if (outputError.failed()) {
    tables.Discard();
    err << OutputFailureLine("history", outputError, named, set) << '\n';
    status = 1;
  }

  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The totals are written even after an output failure. tests.size() counts every listed folder,
  // including those read with an error.
  lines << Format(
               "tests %zu, evaluated %zu, excluded %zu, failed %zu, pairs %zu, significant %zu, "
               "time %.2f s\n",
               tests.size(), evaluated, excluded, failed, pairs, significant, seconds)
        << std::flush;
  return status;
}

}  // namespace gc
