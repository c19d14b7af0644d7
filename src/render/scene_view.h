#pragma once

#include <QChartView>

#include "render/chart_scene.h"
#include "shell/chart.h"

namespace gc {

// A chart view that only shows chart data, without the window's mouse and menu: what the pages
// and pictures drawn into files are laid out on.
class SceneView : public QChartView {
 public:
  SceneView();

  // Draws the data at once at the view's present size.
  void Show(const Chart& chart);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  ChartScene scene_;
};

}  // namespace gc
