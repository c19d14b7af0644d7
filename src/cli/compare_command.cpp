/*
 * Checks the compare command's arguments, then builds one comparison and writes its CSV and
 * picture as one output set. Usage checks come first and each returns kUsageStatus: at least one
 * output, a picture extension this build supports, both files readable as constants files, and
 * output names that clash neither with each other nor with the inputs. Only after the output names
 * are reserved is the model prepared. Any later failure discards the whole set and returns 1,
 * while success commits both files and returns 0.
 */
#include "cli/compare_command.h"

#include <iostream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

#include "cli/drawing.h"
#include "cli/input_clash.h"
#include "cli/output_failure.h"
#include "cli/output_names.h"
#include "cli/test_list_options.h"
#include "cli/usage_mistakes.h"
#include "dcf/comparison_chart.h"
#include "dcf/comparison_csv.h"
#include "dcf/dcf_file.h"
#include "report/chart_format.h"
#include "shell/model.h"
#include "shell/output_set.h"

namespace gc {

int RunCompareCommand(const CompareOptions& options, const BatchHooks& hooks, std::ostream& err) {
  // Prints one usage line naming the command and the mistake, and gives the usage exit status to
  // return.
  const auto refuse = [&err](const std::string& mistake) {
    err << UsageLine("compare", mistake) << '\n';
    return kUsageStatus;
  };
  if (options.out.empty() && options.csv.empty())
    return refuse("--out and --csv: give one of them or both.");
  if (!options.out.empty() && !ChartFormatOf(options.out))
    return refuse(OptionMistake(
        "--out", options.out,
        "the extension gives the picture's format: " + std::string(kChartFormatsText) + "."));
  if (const auto refused = FormatNotInThisBuild(options.out))
    return refuse(OptionMistake("--out", options.out, *refused));
  // Both files are constants files, as --old-dcf must be: checked before any work.
  for (const auto& [argument, path] : {std::pair{"DCF1", &options.dcf1}, {"DCF2", &options.dcf2}}) {
    // Each file gets a fresh constants object that serves only the check. PrepareComparison is
    // given the paths, not these objects.
    DispersionConstants constants;
    const std::string why = ConstantsFileProblem(*path, constants);
    if (!why.empty())
      return refuse(*path + ": not a dispersion-constants file (" + argument + "): " + why);
  }
  const std::vector<std::pair<std::string, std::string>> named = {{"--csv", options.csv},
                                                                  {"--out", options.out}};
  OutputClaims claims;
  if (const auto clash = ClaimOutputs(claims, named)) return refuse(*clash);
  const std::vector<OutputPlace> places = PlacesOf(named);
  for (const auto& [argument, path] : {std::pair{"DCF1", &options.dcf1}, {"DCF2", &options.dcf2}})
    if (const auto clash =
            ClashWithFile(places, *path, std::string("the constants file ") + argument))
      return refuse(*clash);
  // The numbers and the picture are one set: both become the new files or neither does. Their
  // names are taken (and their directories checked) before anything is read.
  OutputSet outputs(std::cout);
  std::optional<std::size_t> csv, picture;
  const std::string set = "The numbers and the picture";
  OutputFailure failure;
  // Adding the outputs with AfterCommit reserves their names now. A failure here, such as an
  // unusable directory, is reported through OutputFailureLine with status 1, not as a usage
  // mistake.
  UnlessFailed(failure, [&] {
    if (!options.csv.empty()) csv = outputs.Add(options.csv, Delivery::AfterCommit);
    if (!options.out.empty()) picture = outputs.Add(options.out, Delivery::AfterCommit);
  });
  if (failure.failed()) {  // found before any work, but no mistake of usage
    err << OutputFailureLine("compare", failure, named, set) << '\n';
    return 1;
  }

  // The comparison is prepared once, for the numbers and for the picture.
  auto model = std::make_unique<Model>();
  if (const Result<void> prepared =
          PrepareComparison(*model, options.dcf1, options.dcf2, options.slit0, options.extended);
      !prepared) {
    err << "gratingcal: error: " << prepared.error() << '\n';
    return 1;
  }
  UnlessFailed(failure, [&] {
    if (csv) outputs.Write(*csv, ComparisonCsv(model->controls.Chart5));
  });
  // The picture is drawn only when the CSV write did not fail, so no drawing work is wasted on a
  // set that will be discarded.
  if (picture && !failure.failed()) {
    // A null hook means this build cannot draw. A hook that returns null means the drawing layer
    // could not be loaded. The message says which of the two happened.
    const DrawingEntries* drawing = hooks.drawing ? hooks.drawing(err) : nullptr;
    if (!drawing) {
      failure = {
          std::string("cannot draw it: ") + (hooks.drawing ? "the drawing layer is not available."
                                                           : "this build cannot draw charts."),
          options.out};
    } else if (const Result<std::string> bytes = drawing->compareChart(*model, options.out)) {
      UnlessFailed(failure, [&] { outputs.Write(*picture, *bytes); });
    } else {
      failure = {"cannot draw it: " + bytes.error(), options.out};
    }
  }
  // Commit runs only when every earlier step succeeded. On any failure, Discard drops the set, so
  // neither named file is replaced.
  UnlessFailed(failure, [&] { outputs.Commit(); });
  if (failure.failed()) {
    outputs.Discard();
    err << OutputFailureLine("compare", failure, named, set) << '\n';
    return 1;
  }
  return 0;
}

}  // namespace gc
