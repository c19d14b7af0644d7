#pragma once

#include <qcustomplot.h>

#include "render/chart_scene.h"
#include "shell/chart.h"

namespace gc {

// A plot that only shows chart data, without the window's mouse and menu, never on screen: what
// the pages and pictures drawn into files are laid out on.
class SceneView : public QCustomPlot {
 public:
  SceneView();

  // Lays the plot out at `size` pixels (the canvas its chart is drawn on) and draws the data.
  void Show(const Chart& chart, QSize size);

  ChartScene& Scene() { return scene_; }

 private:
  ChartScene scene_;
};

}  // namespace gc
