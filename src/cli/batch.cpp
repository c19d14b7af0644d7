#include "cli/batch.h"

#include <CLI/CLI.hpp>
#include <limits>
#include <ostream>

#include "cli/process_command.h"
#include "cli/simulate_command.h"

namespace gc {

std::optional<int> RunBatch(int argc, char** argv, const BatchHooks& hooks, std::ostream& out,
                            std::ostream& err) {
  if (argc <= 1) return std::nullopt;

  CLI::App app{
      "gratingcal: the dispersion test of a six-slit grating ozone spectrophotometer.\n"
      "Without arguments it opens the window.",
      "gratingcal"};
  app.set_version_flag("--version", std::string("gratingcal ") + GRATINGCAL_VERSION);
  app.require_subcommand(1);

  ProcessOptions process;
  CLI::App* processCmd = app.add_subcommand(
      "process", "Load a dispersion test directory, process it and (with --dcf or --out) save it.");
  processCmd->add_option("DIR", process.directory, "directory of the scan files")->required();
  processCmd->add_option("--day", process.day, "day filter: load only files named w??DAY*.*");
  processCmd->add_option("--zero", process.zero, "ZERO, typed after loading")->expected(1);
  processCmd->add_option("--calstep", process.calStep, "cal step, typed after loading")
      ->expected(1);
  processCmd->add_option("--step-range", process.stepRange, "half-width of the candidate cal steps")
      ->expected(1);
  processCmd->add_flag("--cubic", process.cubic, "joint cubic fit through the grating model");
  processCmd->add_flag("--serdyuchenko", process.serdyuchenko, "Serdyuchenko ozone cross-sections");
  processCmd->add_option("--o3-temp", process.o3Temp, "ozone temperature in degrees Celsius")
      ->expected(1);
  processCmd->add_flag("--chkd-only", process.checkedOnly, "line data file: checked lines only");
  processCmd->add_option("--old-dcf", process.oldDcf,
                         "old dispersion-constants file to compare with");
  processCmd->add_option("--uncheck", process.uncheck, "uncheck the cell SLIT:SLOT (repeatable)");
  processCmd
      ->add_option("--mark-ozone", process.markOzone, "press \"MK O3\" N times before processing")
      ->check(CLI::Range(0, std::numeric_limits<int>::max()));
  processCmd->add_option("--dcf", process.dcf,
                         "save, writing the dispersion-constants files to FILE");
  processCmd->add_option("--out", process.out, "save the reports into DIR (DCF name DIR/dcf)");
  processCmd->add_option("--json", process.json, "write a machine-readable record of the run");
  processCmd->add_flag("--ignore-step-warnings", process.ignoreStepWarnings,
                       "answer step warnings with Ignore instead of OK");

  CompareOptions compare;
  CLI::App* compareCmd = app.add_subcommand(
      "compare", "Render the comparison chart of two dispersion-constants files.");
  compareCmd->add_option("DCF1", compare.dcf1, "first dispersion-constants file")->required();
  compareCmd->add_option("DCF2", compare.dcf2, "second dispersion-constants file")->required();
  compareCmd->add_option("--out", compare.out, "the bitmap (.bmp) to write")->required();
  compareCmd->add_flag("--slit0", compare.slit0, "show slit 0");
  compareCmd->add_flag("--extended", compare.extended, "extend the wavelength axis to 3630 A");

  SimulateOptions simulate;
  CLI::App* simulateCmd = app.add_subcommand(
      "simulate", "Write a synthetic dispersion test with its truth (truth.json) into OUTDIR.");
  simulateCmd->add_option("OUTDIR", simulate.directory, "new or empty directory")->required();
  simulateCmd->add_option("--instrument", simulate.instrument, "instrument number (extension)");
  simulateCmd->add_option("--seed", simulate.seed, "seed of the random numbers");
  simulateCmd->add_option("--noise", simulate.noise, "counting noise: 0 none, 1 Poisson");
  simulateCmd->add_option("--lines", simulate.lines, "lamp lines: all, ozone or few");
  simulateCmd->add_option("--offsets", simulate.offsets, "true slit corrections p0,..,p5");
  simulateCmd->add_option("--zero", simulate.zero, "zero step of the header file");
  simulateCmd->add_option("--calstep", simulate.calStep, "cal step of the header file");

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return 0;
  } catch (const CLI::CallForVersion&) {
    out << "gratingcal " << GRATINGCAL_VERSION << '\n';
    return 0;
  } catch (const CLI::ParseError& e) {
    err << "gratingcal: " << e.what() << "\nRun gratingcal --help for the usage.\n";
    return 2;
  }

  if (processCmd->parsed()) return RunProcessCommand(process, out, err);
  if (simulateCmd->parsed()) return RunSimulateCommand(simulate, out, err);
  if (compareCmd->parsed()) {
    if (!hooks.renderComparison) {
      err << "gratingcal: this build cannot render charts.\n";
      return 1;
    }
    return hooks.renderComparison(compare, err);
  }
  return 2;
}

}  // namespace gc
