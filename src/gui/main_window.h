#pragma once

#include <QMainWindow>
#include <functional>
#include <memory>

#include "shell/model.h"
#include "shell/operator.h"

QT_BEGIN_NAMESPACE
class QAction;
class QMenu;
class QPrinter;
namespace Ui {
class MainWindow;
}
QT_END_NAMESPACE

namespace gc {

// Sets the application's title, the Fusion style (grid boxes in the colour of their palette,
// tick kept) and the window's small font. Call once after the application object exists.
void SetUpApplication();

class ChartView;
class FileBrowserPanel;
class LineGridPanel;

// The main window "Dispersion": a view of the model's controls. Every action of the operator
// runs the handler the batch command uses, then the window shows the model again; only what
// changed is redrawn.
class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  MainWindow(Model& model, Operator& op, QWidget* parent = nullptr);
  ~MainWindow() override;

  // Shows the model's controls.
  void Render();

  // Where an exception that escapes a handler is reported; a message box unless replaced.
  void SetExceptionReporter(std::function<void(const QString&)> reporter) {
    reportException_ = std::move(reporter);
  }

  // The printer the Print button uses; it keeps the operator's choices from one print to the next.
  QPrinter& Printer();
  const LineGridPanel& Grid() const { return *grid_; }
  // The comparison chart on the page "DCF diff".
  ChartView& ComparisonChart();

 private:
  // Runs a handler; an exception that escapes it is shown and the window stays usable.
  template <typename F>
  void Act(F&& handler);
  void ConnectActions();
  void ReportException(const QString& text);

  void PrintLineClick();
  void GraphClickAxis(double value, Qt::KeyboardModifiers modifiers);
  void BitBtn1Click();

  Model& m_;
  Operator& op_;
  std::unique_ptr<Ui::MainWindow> ui_;
  LineGridPanel* grid_ = nullptr;
  FileBrowserPanel* browser_ = nullptr;
  QMenu* cubicMenu_ = nullptr;
  QAction* useCubic_ = nullptr;
  std::unique_ptr<QPrinter> printer_;
  std::function<void(const QString&)> reportException_;
  int shownPage1_ = -1, shownPage2_ = -1;
};

}  // namespace gc
