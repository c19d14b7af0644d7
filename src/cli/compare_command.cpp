#include "cli/compare_command.h"

#include <memory>
#include <ostream>
#include <string>
#include <utility>

#include "cli/drawing.h"
#include "cli/usage_mistakes.h"
#include "dcf/comparison_chart.h"
#include "dcf/comparison_csv.h"
#include "dcf/dcf_file.h"
#include "render/chart_format.h"
#include "shell/byte_file.h"
#include "shell/model.h"

namespace gc {

int RunCompareCommand(const CompareOptions& options, const BatchHooks& hooks, std::ostream& err) {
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
  // Both files are constants files, as --old-dcf must be: checked before any work.
  for (const auto& [argument, path] : {std::pair{"DCF1", &options.dcf1}, {"DCF2", &options.dcf2}}) {
    DispersionConstants constants;
    const std::string why = ConstantsFileProblem(*path, constants);
    if (!why.empty())
      return refuse(*path + ": not a dispersion-constants file (" + argument + "): " + why);
  }
  // The comparison is prepared once, for the numbers and for the picture.
  auto model = std::make_unique<Model>();
  std::string error;
  if (!PrepareComparison(*model, options.dcf1, options.dcf2, options.slit0, options.extended,
                         &error)) {
    err << "gratingcal: error: " << error << '\n';
    return 1;
  }
  if (!options.csv.empty()) {
    try {
      WriteFileBytes(options.csv, ComparisonCsv(model->controls.Chart5));
    } catch (const std::exception& e) {
      err << "gratingcal: error: " << e.what() << '\n';
      return 1;
    }
  }
  if (options.out.empty()) return 0;
  const DrawingEntries* drawing = hooks.drawing ? hooks.drawing(err) : nullptr;
  if (!drawing) {
    if (!hooks.drawing) err << "gratingcal: this build cannot draw charts.\n";
    return 1;
  }
  return drawing->compareChart(*model, options.out, err);
}

}  // namespace gc
