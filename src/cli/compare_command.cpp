#include "cli/compare_command.h"

#include <memory>
#include <ostream>

#include "cli/drawing.h"
#include "dcf/comparison_chart.h"
#include "dcf/comparison_csv.h"
#include "render/chart_format.h"
#include "shell/byte_file.h"
#include "shell/model.h"

namespace gc {

int RunCompareCommand(const CompareOptions& options, const BatchHooks& hooks, std::ostream& err) {
  if (options.out.empty() && options.csv.empty()) {
    err << "gratingcal: compare: give --out PICTURE, --csv FILE or both.\n";
    return 2;
  }
  if (!options.out.empty() && !ChartFormatOf(options.out)) {
    err << "gratingcal: compare --out " << options.out
        << ": the extension gives the picture's format: " << kChartFormatsText << ".\n";
    return 2;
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
