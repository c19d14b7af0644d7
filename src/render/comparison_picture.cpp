/*
 * Draws the comparison chart through a scene view at the fixed picture size and writes it in the
 * format of the path's extension.
 */
#include "render/comparison_picture.h"

#include "render/chart_file.h"
#include "render/scene_view.h"

namespace gc {

Result<std::string> DrawComparisonPicture(const Chart& chart, const std::string& path) {
  SceneView view;
  view.Show(chart, QSize(kComparisonPictureWidth, kComparisonPictureHeight));
  return DrawChartPicture(view, path);
}

}  // namespace gc
