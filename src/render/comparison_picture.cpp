#include "render/comparison_picture.h"

#include "render/chart_export.h"
#include "render/chart_file.h"
#include "render/scene_view.h"

namespace gc {

bool DrawComparisonPicture(const Chart& chart, const std::string& path, std::string* picture,
                           std::string* error) {
  SceneView view;
  LayOutOffscreen(view, QSize(kComparisonPictureWidth, kComparisonPictureHeight));
  view.Show(chart);
  return DrawChartPicture(view, path, picture, error);
}

}  // namespace gc
