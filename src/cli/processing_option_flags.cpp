/*
 * Registers on a CLI11 command the options that say how a test is loaded and processed. Each
 * option is bound straight to a field of the ProcessOptions it is given, so parsing the command
 * line fills that struct. No check is attached to any option here, so the ranges that the help
 * texts state must be checked after parsing. Until then an out-of-range value sits in the struct
 * as typed.
 */
#include "cli/processing_option_flags.h"

#include <CLI/CLI.hpp>

#include "cli/process_options.h"

namespace gc {

void AddProcessingOptions(CLI::App& cmd, ProcessOptions& o) {
  cmd.add_option("--day", o.day,
                 "Day filter, only the files of day JD are loaded (w??JD*.*): a day of the year "
                 "from 1 to 366. Default: every day.")
      ->type_name("JD");
  // With expected(1) each occurrence of --zero takes exactly one value. The field is a container
  // whose last element is the one TypeSteps types, so when the option is repeated the last value
  // wins.
  cmd.add_option("--zero", o.zero,
                 "ZERO, the zero step: a whole number from 0 to 9999. For a test without header "
                 "values (no header file, no ZERO in the scans' trailers) it is the test's own; "
                 "for a test with them process types it after loading (a what-if), while "
                 "campaign and history never change a test's own. Default: the header file's, "
                 "else the scans' trailers', else 2669.")
      ->type_name("STEP")
      ->expected(1);
  // For a test that has header values, the value is typed a second time after loading, as a
  // what-if; before loading it only counts when the test has no header values of its own.
  cmd.add_option("--calstep", o.calStep,
                 "The cal step: a whole number from 0 to 9999. For a test without header values "
                 "it is the cal step the scans were taken at (no step correction); for a test "
                 "with them process types it after loading (the LF report's cal-step what-if), "
                 "while campaign and history never change a test's own. Default: the header "
                 "file's, else the scans' trailers', else 138.")
      ->type_name("STEP")
      ->expected(1);
  // The run types only the last value given into the step range control, as it does for --zero.
  cmd.add_option("--step-range", o.stepRange,
                 "Half-width of the range of candidate cal steps in the LF report: a whole "
                 "number from 4 to 50. Default: 4.")
      ->type_name("N")
      ->expected(1);
  cmd.add_flag("--cubic", o.cubic,
               "Joint cubic fit through the grating model. Default: off (a quadratic per "
               "slit).");
  cmd.add_flag("--serdyuchenko", o.serdyuchenko,
               "Serdyuchenko ozone cross-sections. Default: off (Bass and Paur).");
  cmd.add_option("--o3-temp", o.o3Temp,
                 "Ozone temperature in degrees Celsius for the Serdyuchenko cross-sections: a "
                 "decimal number from -80.15 to 19.85. Default: -45.0.")
      ->type_name("DEGREES")
      ->expected(1);
  cmd.add_flag("--chkd-only", o.checkedOnly,
               "Line data file: checked lines only. Default: off (every line).");
  cmd.add_option("--old-dcf", o.oldDcf,
                 "Old dispersion-constants file to compare with: a readable file. Default: "
                 "none.")
      ->type_name("FILE");
  // No expected(1) here, so the option may be repeated. Each SLIT:SLOT text is kept as typed and
  // turned into a grid cell only when the run applies it.
  cmd.add_option("--uncheck", o.uncheck,
                 "Uncheck the cell of slit 0 to 5 and line slot 1 to 20; repeatable. Default: "
                 "none.")
      ->type_name("SLIT:SLOT");
  cmd.add_option("--mark-ozone", o.markOzone,
                 "Press \"MK O3\" N times before processing: a whole number, 0 or more. "
                 "Default: 0.")
      ->type_name("N");
  // The run builds its console operator with this flag, so every step warning of the run gets the
  // same answer.
  cmd.add_flag("--ignore-step-warnings", o.ignoreStepWarnings,
               "Answer step warnings with Ignore. Default: off (OK).");
  // --strict acts before saving and fails a run whose calibration is incomplete. --save-partial
  // only lifts the refusal to save files for slits that were not fitted. The two flags act at
  // different points of the run.
  cmd.add_flag("--strict", o.strict,
               "A run whose calibration is incomplete (a slit not fitted, an absorption sum that "
               "the cross-section tables cannot give) fails and saves nothing. Default: off (the "
               "run is partial: status 0, \"partial\" in the record).");
  cmd.add_flag("--save-partial", o.savePartial,
               "Save the constants files and reports of a run that did not fit every slit, with "
               "zeros for the slits not fitted. Default: off (such a save is refused, status 1, "
               "nothing written).");
}

}  // namespace gc
