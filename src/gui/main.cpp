#include <QApplication>
#include <iostream>
#include <memory>

#include "cli/batch.h"
#include "gui/main_window.h"
#include "gui/qt_operator.h"
#include "shell/model.h"

int main(int argc, char** argv) {
  // The command line runs headless, before any window exists.
  gc::BatchHooks hooks;
  if (auto status = gc::RunBatch(argc, argv, hooks, std::cout, std::cerr)) return *status;

  QApplication app(argc, argv);
  gc::SetUpApplication();
  auto model = std::make_unique<gc::Model>();
  gc::QtOperator op;
  gc::MainWindow window(*model, op);
  op.SetParent(&window);
  window.move(1, 1);
  window.show();
  return QApplication::exec();
}
