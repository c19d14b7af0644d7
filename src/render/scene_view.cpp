#include "render/scene_view.h"

namespace gc {

SceneView::SceneView() : scene_(chart()) {
  StyleChartView(*this);
}

void SceneView::Show(const Chart& chart) {
  scene_.Draw(chart, size());
}

void SceneView::resizeEvent(QResizeEvent* event) {
  QChartView::resizeEvent(event);
  scene_.FitAxes(size());
}

}  // namespace gc
