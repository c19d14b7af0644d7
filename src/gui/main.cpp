#include <QApplication>
#include <QMessageBox>
#include <exception>
#include <iostream>

#include "cli/batch.h"
#include "gui/main_window.h"
#include "shell/model.h"

int main(int argc, char** argv) {
  // The command line runs headless, before any window exists.
  gc::BatchHooks hooks;
  if (auto status = gc::RunBatch(argc, argv, hooks, std::cout, std::cerr)) return *status;

  QApplication app(argc, argv);
  QApplication::setApplicationName("Spectrophotometer dispersion test.");
  QApplication::setApplicationDisplayName("Spectrophotometer dispersion test.");
  auto model = std::make_unique<gc::Model>();
  gc::MainWindow window(*model);
  window.move(1, 1);
  window.show();
  return QApplication::exec();
}
