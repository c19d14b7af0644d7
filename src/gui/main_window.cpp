#include "gui/main_window.h"

namespace gc {

MainWindow::MainWindow(Model& model, QWidget* parent) : QMainWindow(parent), model_(model) {
  setWindowTitle("Dispersion");
  resize(748, 596);
  setMinimumSize(696, 495);
}

}  // namespace gc
