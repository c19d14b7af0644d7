#include <QApplication>
#include <QMessageBox>
#include <exception>
#include <iostream>
#include <memory>

#include "cli/batch.h"
#include "gui/batch_rendering.h"
#include "gui/main_window.h"
#include "gui/qt_operator.h"
#include "shell/model.h"

int main(int argc, char** argv) {
  // The command line runs headless, before any window exists.
  gc::BatchHooks hooks;
  hooks.renderComparison = [&argc, argv](const gc::CompareOptions& options, std::ostream& err) {
    // Headless: the chart is drawn offscreen, no display needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    gc::SetUpApplication();
    return gc::RenderComparison(options, err);
  };
  if (auto status = gc::RunBatch(argc, argv, hooks, std::cout, std::cerr)) return *status;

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
