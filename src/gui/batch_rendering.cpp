#include "gui/batch_rendering.h"

#include <iostream>
#include <memory>
#include <ostream>

#include "dcf/comparison_chart.h"
#include "render/comparison_picture.h"
#include "shell/model.h"
#include "shell/text_file.h"

namespace gc {

int RenderComparison(const CompareOptions& options, std::ostream& err) {
  auto model = std::make_unique<Model>();
  if (const Result<void> prepared =
          PrepareComparison(*model, options.dcf1, options.dcf2, options.slit0, options.extended);
      !prepared) {
    err << "gratingcal: error: " << prepared.error() << '\n';
    return 1;
  }
  const Result<std::string> picture = DrawComparisonPicture(model->controls.Chart5, options.out);
  if (!picture) {
    err << "gratingcal: error: " << picture.error() << '\n';
    return 1;
  }
  try {
    WriteFile(options.out, *picture, std::cout);
  } catch (const Error& e) {
    err << "gratingcal: error: " << e.what() << '\n';
    return 1;
  }
  return 0;
}

}  // namespace gc
