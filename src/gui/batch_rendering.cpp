#include "gui/batch_rendering.h"

#include <iostream>
#include <ostream>

#include "dcf/comparison_chart.h"
#include "gui/chart_view.h"
#include "gui/main_window.h"
#include "gui/qt_operator.h"
#include "render/chart_export.h"
#include "render/chart_file.h"
#include "shell/model.h"
#include "shell/text_file.h"

namespace gc {

int RenderComparison(const CompareOptions& options, std::ostream& err) {
  auto model = std::make_unique<Model>();
  std::string error;
  if (!PrepareComparison(*model, options.dcf1, options.dcf2, options.slit0, options.extended,
                         &error)) {
    err << "gratingcal: error: " << error << '\n';
    return 1;
  }
  std::string picture;
  if (!DrawComparison(*model, options.out, &picture, err)) return 1;
  try {
    WriteFile(options.out, picture, std::cout);
  } catch (const FileError& e) {
    err << "gratingcal: error: " << e.what() << '\n';
    return 1;
  }
  return 0;
}

bool DrawComparison(Model& prepared, const std::string& path, std::string* picture,
                    std::ostream& err) {
  // The window at its designed size, never shown on screen, on its "DCF diff" page. It is given a
  // folder so that it neither lists the current directory nor records it among the operator's
  // recent folders: a batch comparison leaves the window's settings alone.
  prepared.controls.Files.directory = ".";
  QtOperator op;
  MainWindow window(prepared, op);
  window.setAttribute(Qt::WA_DontShowOnScreen);
  prepared.controls.PageControl2.activePage = 5;
  window.Render();
  window.show();
  ChartView& chart = window.ComparisonChart();
  LayOutOffscreen(chart, chart.size());
  std::string error;
  if (!DrawChartPicture(chart, path, picture, &error)) {
    err << "gratingcal: error: " << error << '\n';
    return false;
  }
  return true;
}

}  // namespace gc
