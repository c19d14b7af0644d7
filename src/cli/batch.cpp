/*
 * Parses a batch command line with CLI11 and hands it to one of five subcommands: process,
 * compare, simulate, campaign or history. RunBatch returns nothing when there are no arguments,
 * and the caller then opens the window; otherwise it returns an exit status. The options are bound
 * to option structures on the stack, which the parse fills before the chosen Run function reads
 * them. Mistakes are caught in this order: an unknown first word, a parse error, a bad file name,
 * a refused drawing option. Each prints a usage line and returns kUsageStatus. Running a command,
 * printing help and printing the version all pass through CheckOutput.
 */
#include "cli/batch.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <ostream>

#include "cli/campaign_command.h"
#include "cli/compare_command.h"
#include "cli/drawing.h"
#include "cli/drawing_options.h"
#include "cli/file_name_options.h"
#include "cli/history_command.h"
#include "cli/process_command.h"
#include "cli/processing_option_flags.h"
#include "cli/simulate_command.h"
#include "cli/usage_mistakes.h"
#include "shell/version.h"

namespace gc {

namespace {

// What did not reach standard output (a full disk, a closed pipe) makes the run fail.
int CheckOutput(int status, std::ostream& out, std::ostream& err) {
  // errno is cleared first so that a value left over from an earlier call is not reported as the
  // cause of this flush's failure.
  errno = 0;
  out.flush();
  // The stream's state also records failures of earlier writes, not only this flush.
  if (out) return status;
  err << "gratingcal: cannot write to standard output" << (errno ? ": " : "")
      << (errno ? std::strerror(errno) : "") << ".\n";
  // A command that has already failed keeps its own status; only a success becomes 1. A status of
  // 0 with a failed write gives 1, and a status of 2 stays 2.
  return status == 0 ? 1 : status;
}

}  // namespace

std::optional<int> RunBatch(int argc, char** argv, const BatchHooks& hooks, std::ostream& out,
                            std::ostream& err) {
  // argc counts the program name, so 1 or less means there are no arguments and the window opens
  // instead.
  if (argc <= 1) return std::nullopt;

  CLI::App app{
      "gratingcal: the dispersion test of a six-slit grating ozone spectrophotometer.\n"
      "Without arguments it opens the window.",
      "gratingcal"};
  // Options are written alike on every system: on Windows too a word beginning with "/" is a path,
  // never an option. The commands take this from the program when they are added.
  app.allow_windows_style_options(false);
  app.set_version_flag("--version", "gratingcal " + ProgramVersion());
  // Zero or one subcommand is accepted at parse time. A parse that selects none reaches the
  // missing-command message at the end.
  app.require_subcommand(0, 1);

  ProcessOptions process;
  CLI::App* processCmd = app.add_subcommand(
      "process", "Load a dispersion test directory, process it and (with --dcf or --out) save it.");
  // required() makes the parse throw a ParseError when DIR is absent; that error is reported below
  // as a usage mistake.
  processCmd->add_option("DIR", process.directory, "Directory of the scan files (required).")
      ->type_name("DIR")
      ->required();
  // The shared processing options are bound into the same ProcessOptions as the options below.
  AddProcessingOptions(*processCmd, process);
  processCmd
      ->add_option("--old-test", process.oldTest,
                   "Old test of the same instrument to compare with: its scans are processed "
                   "with the same mode, cross-sections and step range (its own ZERO and cal "
                   "step), so both calibrations' uncertainties are known. Not with --old-dcf. "
                   "Default: none.")
      ->type_name("DIR");
  processCmd
      ->add_option("--dcf", process.dcf,
                   "Save, writing the dispersion-constants files to FILE and the reports beside "
                   "it; its directory must exist. Default: no save.")
      ->type_name("FILE");
  processCmd
      ->add_option("--out", process.out,
                   "Save the reports into the existing directory DIR (DIR/lf, DIR/lf.dat). "
                   "Default: no save.")
      ->type_name("DIR");
  processCmd
      ->add_option("--json", process.json,
                   "Write the record of the run as JSON to FILE; its directory must exist. "
                   "With - (standard output) the text blocks go to standard error. Default: "
                   "none.")
      ->type_name("FILE");
  processCmd
      ->add_option("--pdf", process.pdf,
                   "Write the calibration report (an A4 PDF) to FILE, with the save's files; "
                   "its directory must exist; - is standard output, and the text blocks then go "
                   "to standard error. Default: none.")
      ->type_name("FILE");
  processCmd->add_flag("--quiet", process.quiet,
                       "Leave out the text blocks (== Files == and the rest). Default: off.");

  // Both positional files are required, but --out and --csv are optional here; whether at least
  // one is given is left to RunCompareCommand.
  CompareOptions compare;
  CLI::App* compareCmd = app.add_subcommand(
      "compare", "Render the comparison chart of two dispersion-constants files.");
  compareCmd->add_option("DCF1", compare.dcf1, "First dispersion-constants file (required).")
      ->type_name("FILE")
      ->required();
  compareCmd->add_option("DCF2", compare.dcf2, "Second dispersion-constants file (required).")
      ->type_name("FILE")
      ->required();
  compareCmd
      ->add_option("--out", compare.out,
                   "The chart to write; its extension gives the format: .bmp, .png, .svg or "
                   ".pdf. Default: none (--out or --csv is required).")
      ->type_name("FILE");
  compareCmd
      ->add_option("--csv", compare.csv,
                   "Write the plotted differences as numbers: CSV with slit, wavelength in "
                   "Angstrom and difference in steps. Default: none.")
      ->type_name("FILE");
  compareCmd->add_flag("--slit0", compare.slit0, "Show slit 0. Default: off.");
  compareCmd->add_flag("--extended", compare.extended,
                       "Extend the wavelength axis to 3630 Angstrom. Default: off.");

  // The values bound here replace the defaults held in SimulateOptions only when their options are
  // given.
  SimulateOptions simulate;
  CLI::App* simulateCmd = app.add_subcommand(
      "simulate", "Write a synthetic dispersion test with its truth (truth.json) into OUTDIR.");
  simulateCmd->add_option("OUTDIR", simulate.directory, "New or empty directory (required).")
      ->type_name("DIR")
      ->required();
  simulateCmd
      ->add_option("--instrument", simulate.instrument,
                   "Instrument number, the files' extension: 1 to 8 digits. Default: 999.")
      ->type_name("N");
  simulateCmd
      ->add_option("--seed", simulate.seed,
                   "Seed of the random numbers: a whole number from 0 to 18446744073709551615. "
                   "Default: 1.")
      ->type_name("N");
  simulateCmd
      ->add_option("--noise", simulate.noise,
                   "Counting noise, 0 none and 1 Poisson: a decimal number, 0 or more. Default: "
                   "1.")
      ->type_name("X");
  simulateCmd->add_option("--lines", simulate.lines, "Lamp lines: all, ozone or few. Default: all.")
      ->type_name("SET");
  simulateCmd
      ->add_option("--offsets", simulate.offsets,
                   "True slit corrections: six decimal numbers p0,..,p5. Default: "
                   "0,0.02,-0.015,0.01,-0.02,0.03.")
      ->type_name("LIST");
  simulateCmd
      ->add_option("--zero", simulate.zero,
                   "Zero step of the header file: a whole number from 0 to 9999. Default: 2669.")
      ->type_name("STEP");
  simulateCmd
      ->add_option("--calstep", simulate.calStep,
                   "Cal step of the header file: a whole number from 0 to 9999. Default: 138.")
      ->type_name("STEP");
  simulateCmd
      ->add_option("--line-error", simulate.lineError,
                   "Standard deviation in Angstrom of the lamp lines' true wavelengths about "
                   "their tabulated ones, one error per line shared by the six slits. Default: 0.")
      ->type_name("A");
  simulateCmd
      ->add_option("--line-error-seed", simulate.lineErrorSeed,
                   "Seed of the lines' wavelength errors, so that tests of one lamp share them. "
                   "Default: the seed.")
      ->type_name("N");
  simulateCmd
      ->add_option("--asymmetry", simulate.asymmetry,
                   "Backlash: the backward half of each scan sees the line this many steps higher "
                   "than the forward half. Default: 0.")
      ->type_name("STEPS");
  simulateCmd
      ->add_option("--shift", simulate.shift,
                   "Every slit sees every wavelength this many Angstrom higher. Default: 0.")
      ->type_name("A");
  simulateCmd
      ->add_option("--date", simulate.date,
                   "First scan day as year and day of the year; the lines from 10 on are scanned "
                   "the next day: a date YYYY-DDD. Default: 2024-152.")
      ->type_name("DATE");
  simulateCmd->add_flag("--no-trailer", simulate.noTrailer,
                        "Scan files end with \"eof\" and nothing after it, as older instrument "
                        "software wrote them. Default: a trailer with slit, ZERO, CalStep, TE "
                        "and ND.");
  simulateCmd->add_flag("--no-header", simulate.noHeader,
                        "Write no header file dsp.N. Default: write it.");
  simulateCmd->add_flag("--two-digit-names", simulate.twoDigitNames,
                        "Name scans by the line's number 1 to 17, so lines 10 and on have names "
                        "of nine characters before the extension (w11010619.185). Default: one "
                        "character per line.");
  simulateCmd
      ->add_option("--temperature", simulate.temperature,
                   "The scans' temperature in the trailers (TE), deg C. Default: 21.")
      ->type_name("C");
  simulateCmd
      ->add_option("--repeat-scan", simulate.repeatScan,
                   "Scan the first line on this slit again two days later, 4 C colder and 3 "
                   "steps higher; the repeat replaces the first scan when loaded. Default: none.")
      ->type_name("SLIT");
  simulateCmd
      ->add_option("--empty-slit", simulate.emptySlit,
                   "Leave this slit without any scan. Default: none.")
      ->type_name("SLIT");
  simulateCmd->add_flag(
      "--realistic", simulate.realistic,
      "A test like a real one: 5 to 9 real lamp lines on the slits real tests scan them on, "
      "peak counts about theirs, lamp-line errors of 0.025 to 0.09 A, asymmetric scans, 1 to 2 "
      "times Poisson noise and a misfit of the grating model, drawn from --line-error-seed (or "
      "the seed); it sets the lines, --line-error, --asymmetry and --noise. Default: off.");

  CampaignOptions campaign;
  // AddCampaignCommand registers the subcommand and binds its options to campaign, which must stay
  // alive until the Run call below; history is added the same way.
  CLI::App* campaignCmd = AddCampaignCommand(app, campaign);

  HistoryOptions history;
  CLI::App* historyCmd = AddHistoryCommand(app, history);

  // Without the drawing layer, the options that draw are listed with a note and refused.
  if (!hooks.drawing) MarkDrawingOptions(app);

  // Command names are joined in registration order for the messages, and known records whether
  // argv[1] names one of them.
  std::string commands;
  bool known = false;
  // argv[1] exists because argc > 1 was checked above.
  const std::string first = argv[1];
  // The filter accepts every subcommand, so each one is listed whether it was parsed or not.
  for (const CLI::App* command : app.get_subcommands([](CLI::App*) { return true; })) {
    commands += (commands.empty() ? "" : ", ") + command->get_name();
    known = known || command->get_name() == first;
  }
  // An unknown or option-like first word leaves the command empty, so usage messages then refer to
  // the program's general help.
  const std::string command = known ? first : "";
  const auto usage = [&err](const std::string& command, const std::string& mistake) {
    err << UsageLine(command, mistake) << "\nRun gratingcal " << command
        << (command.empty() ? "" : " ") << "--help for the usage.\n";
    return kUsageStatus;
  };
  // A first word that is neither an option nor a command is a mistyped command.
  if (!first.empty() && first[0] != '-' && !known)
    return usage("", first + ": no such command; the commands are " + commands + ".");

  try {
    // CLI11 signals help and version by throwing. Both derive from ParseError, so they must be
    // caught before it.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return CheckOutput(0, out, err);
  } catch (const CLI::CallForVersion&) {
    out << "gratingcal " << ProgramVersion() << '\n';
    return CheckOutput(0, out, err);
  } catch (const CLI::ParseError& e) {
    // ParserMistake turns the parse error into this program's wording for the command; the command
    // is empty when the first word named none.
    return usage(command, ParserMistake(e, app, command));
  }
  // File names are checked after the parse and before any command runs; the first mistake stops
  // the run.
  for (const CLI::App* parsed : app.get_subcommands())
    if (const auto mistake = FileNameMistake(*parsed)) {
      err << UsageLine(parsed->get_name(), *mistake) << '\n';
      return kUsageStatus;
    }
  // Options can be refused only when there is no drawing layer, using the marks MarkDrawingOptions
  // set before the parse.
  if (!hooks.drawing) {
    if (const auto refused = DrawingOptionRefusal(app)) {
      err << *refused << '\n';
      return kUsageStatus;
    }
  }

  // require_subcommand allows at most one parsed subcommand, so at most one of these tests holds.
  // Each status passes through CheckOutput, so a failed write to standard output turns a success
  // into 1.
  if (processCmd->parsed())
    return CheckOutput(RunProcessCommand(process, out, err, DrawnReports(hooks, err)), out, err);
  if (simulateCmd->parsed()) return CheckOutput(RunSimulateCommand(simulate, out, err), out, err);
  if (campaignCmd->parsed())
    return CheckOutput(RunCampaignCommand(campaign, hooks, std::cin, out, err), out, err);
  if (historyCmd->parsed())
    return CheckOutput(RunHistoryCommand(history, hooks, std::cin, out, err), out, err);
  // Compare is given no standard output stream; CheckOutput still flushes it.
  if (compareCmd->parsed()) return CheckOutput(RunCompareCommand(compare, hooks, err), out, err);
  // This is reached only when the parse selected no subcommand.
  return usage("", "COMMAND: missing; the commands are " + commands + ".");
}

}  // namespace gc
