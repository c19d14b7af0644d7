// The drawing module: the window and everything that draws with Qt, loaded by the program only
// for the commands that draw. It exports one function that returns the entries.
#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <exception>
#include <memory>
#include <ostream>

#include "gui/main_window.h"
#include "gui/qt_operator.h"
#include "platform/module.h"
#include "render/calibration_report.h"
#include "render/comparison_picture.h"
#include "render/history_pictures.h"
#include "render/ozone_plot.h"
#include "report/calibration_summary.h"
#include "report/drawing_entries.h"
#include "shell/model.h"

namespace {

// The offscreen platform's notes (no runtime directory, no window hints) mean nothing to someone
// who asked for a file; errors still go through.
void QuietNotes(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtCriticalMsg || type == QtFatalMsg) fprintf(stderr, "%s\n", qPrintable(text));
}

// Drawing into files needs an application object but no display. The first drawing starts it;
// the drawings share it while one of them or a kept handle (KeepDrawing) holds it, and it ends
// with the last holder.
std::shared_ptr<QApplication> OffscreenApplication() {
  static std::weak_ptr<QApplication> shared;
  if (auto app = shared.lock()) return app;
  qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef _WIN32
  // The offscreen platform reads its fonts from a folder, by default one beside Qt's DLLs that a
  // Windows installation has not: the system's own fonts serve.
  if (qEnvironmentVariableIsEmpty("QT_QPA_FONTDIR"))
    qputenv("QT_QPA_FONTDIR", (qgetenv("WINDIR") + "\\Fonts"));
#endif
  qInstallMessageHandler(QuietNotes);
  static char name[] = "gratingcal";
  static char* argv[] = {name, nullptr};
  static int argc = 1;  // the application keeps a reference to it
  auto app = std::make_shared<QApplication>(argc, argv);
  gc::SetUpApplication();
  shared = app;
  return app;
}

template <typename F>
auto Offscreen(F&& draw) {
  const std::shared_ptr<QApplication> app = OffscreenApplication();
  return draw();
}

std::shared_ptr<void> KeepDrawing() {
  return OffscreenApplication();
}

int Window(int argc, char** argv) {
  QApplication app(argc, argv);
  gc::SetUpApplication();
  try {
    auto model = std::make_unique<gc::Model>();
    gc::QtOperator op;
    gc::MainWindow window(*model, op);
    op.SetParent(&window);
    window.move(1, 1);
    window.show();
    return QApplication::exec();
  } catch (const std::exception& e) {
    // Handlers report their own errors; this is what escapes start-up itself.
    QMessageBox::critical(nullptr, QApplication::applicationName(),
                          QString::fromStdString(e.what()));
    return 0;
  }
}

gc::Result<std::string> CompareChart(gc::Model& prepared, const std::string& path) {
  return Offscreen([&] { return gc::DrawComparisonPicture(prepared.controls.Chart5, path); });
}

gc::Result<std::string> OzoneSumPlot(const std::vector<gc::OzoneSumPoint>& points,
                                     const std::string& path) {
  return Offscreen([&] { return gc::DrawOzoneSumPlot(points, path); });
}

gc::Result<std::string> CalibrationReport(const gc::Model& m, const gc::RunNotes& notes) {
  return Offscreen([&] { return gc::RenderCalibrationReport(m, gc::CurrentReportInfo(), &notes); });
}

gc::Result<std::string> HistoryPlot(const std::vector<gc::HistoryPage>& pages,
                                    const std::string& path) {
  return Offscreen([&] { return gc::DrawHistoryPicture(pages, path); });
}

gc::Result<std::string> HistoryReport(const std::vector<gc::HistoryPage>& pages) {
  return Offscreen([&] { return gc::RenderHistoryReport(pages, gc::CurrentReportInfo()); });
}

constexpr gc::DrawingEntries kEntries{Window,      CompareChart, OzoneSumPlot, CalibrationReport,
                                      KeepDrawing, HistoryPlot,  HistoryReport};

}  // namespace

GC_MODULE_EXPORT const gc::DrawingEntries* gratingcal_drawing_entries() {
  return &kEntries;
}
