/*
 * Draws a chart onto an offscreen plot, refitting the axes only when the requested size changes.
 */
#include "render/scene_view.h"

namespace gc {

SceneView::SceneView() : scene_(this) {
  setAttribute(Qt::WA_DontShowOnScreen);
}

void SceneView::Show(const Chart& chart, QSize size) {
  if (this->size() != size) {
    resize(size);
    scene_.FitAxes(size);
  }
  scene_.Draw(chart, size);
}

}  // namespace gc
