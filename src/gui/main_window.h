#pragma once

#include <QMainWindow>
#include <memory>

#include "shell/model.h"

namespace gc {

// The main window: a view of the model's controls that forwards the operator's actions to the
// same handlers the batch command uses.
class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit MainWindow(Model& model, QWidget* parent = nullptr);

 private:
  Model& model_;
};

}  // namespace gc
