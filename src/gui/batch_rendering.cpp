/*
 * Draws the comparison chart of two dispersion-constants files for the command line. It prepares a
 * new Model from the options and draws its Chart5 into a picture string, then writes the picture
 * to the output path.
 */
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
  std::string error;
  // Each of the three stages reports its failure to err with the same prefix and returns status 1,
  // so a later stage runs only after the earlier ones succeed.
  if (!PrepareComparison(*model, options.dcf1, options.dcf2, options.slit0, options.extended,
                         &error)) {
    err << "gratingcal: error: " << error << '\n';
    return 1;
  }
  std::string picture;
  if (!DrawComparisonPicture(model->controls.Chart5, options.out, &picture, &error)) {
    err << "gratingcal: error: " << error << '\n';
    return 1;
  }
  try {
    WriteFile(options.out, picture, std::cout);
  } catch (const FileError& e) {
    err << "gratingcal: error: " << e.what() << '\n';
    return 1;
  }
  return 0;
}

}  // namespace gc
