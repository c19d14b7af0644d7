#pragma once

#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <memory>

#include "gui/control_table.h"
#include "gui/grid_commands.h"
#include "gui/window_layout.h"
#include "shell/model.h"
#include "shell/operator.h"

QT_BEGIN_NAMESPACE
class QAction;
class QLabel;
class QMenu;
class QPrinter;
class QProgressBar;
namespace Ui {
class MainWindow;
}
QT_END_NAMESPACE

namespace gc {

// The answer to a step that would lose unsaved results: save them first, let them go, or stay.
enum class UnsavedAnswer { Save, Discard, Cancel };

// Sets the application's title, the Fusion style (grid boxes in the colour of their palette,
// tick kept) and the window's small font. Call once after the application object exists.
void SetUpApplication();

class ChartPages;
class ElidedLabel;
class ChartView;
class FileBrowserPanel;
class LineGridPanel;
class ResultPages;

// The main window "Dispersion": a view of the model's controls. Every action of the operator
// runs the handler the batch command uses, then the window shows the model again; only what
// changed is redrawn. Around the handlers the window keeps what only a person at a screen needs:
// a menu bar and keys, a status bar, confirmations, undo of check changes, names and units
// beside the result figures, and the settings remembered between starts.
//
// Its parts: the file browser, the chart pages, the result pages and the line grid, bound to the
// model through one table of controls (window_controls.cpp); the commands around the handlers
// (window_commands.cpp); the menus and dialogs (window_menus.cpp); the remembered settings
// (window_settings.cpp).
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
  // Asks the person to confirm a step that loses work (Clear, closing with unsaved results); a
  // Yes/No box unless replaced. True goes ahead.
  void SetConfirmation(std::function<bool(const QString&)> confirm) {
    confirm_ = std::move(confirm);
  }

  // Asks what to do with unsaved results before a step that loses them (closing, clearing,
  // starting a new test); a Save/Discard/Cancel box unless replaced. Without it, a replaced
  // confirmation answers: true discards, false cancels.
  void SetUnsavedQuestion(std::function<UnsavedAnswer(const QString& title, const QString&)> ask) {
    askUnsaved_ = std::move(ask);
  }

  // The printer the Print button uses; it keeps the operator's choices from one print to the next.
  QPrinter& Printer();
  const LineGridPanel& Grid() const { return *grid_; }
  // The comparison chart on the page "DCF diff".
  ChartView& ComparisonChart();
  // What the status bar says.
  QString StatusText() const;
  // Whether the results of the last Process have not been saved yet.
  bool HasUnsavedResults() const { return unsaved_; }

  // "Load all": every listed file in name order, as the batch command loads them.
  void LoadAll();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // Runs a handler; an exception that escapes it is shown and the window stays usable. False
  // when it was stopped by an exception.
  bool Act(const std::function<void()>& handler);
  void BindControls();
  void ShowFocus();
  // The names and captions the charts' picture export proposes, after the test.
  void NameChartPictures();
  void BuildMenus();
  void ReportException(const QString& text);
  bool Confirm(const QString& title, const QString& question);
  // Asks before a save that replaces a file the person may still need; a Save/Cancel box unless
  // the confirmation is replaced. True saves.
  bool ConfirmSave(const QString& title, const QString& question);
  void SetStatus(const QString& text);
  void UpdateTitle();
  // Asks about unsaved results before a step that loses them; true goes ahead (after saving
  // them, when the person chose Save and the save succeeded).
  bool SettleUnsaved(const QString& title, const QString& question);
  // Before a load: when the browser shows another folder than the test's, the test is cleared
  // (asking first about unsaved results) so that the test stays one folder's. False when the
  // person kept the old test.
  bool StartNewTestIfOtherFolder();
  // Marks the result pages, Save and the report as the results' state asks: none, current, or
  // out of date since something changed after Process.
  void ShowResultState();

  // The window's commands around the handlers.
  void ProcessCommand();
  void SaveCommand();
  // After a save of new constants in a comparison run: the page "DCF diff" draws the new file
  // (DCF1) against the compared one (DCF2). False when there is nothing to draw.
  bool ShowNewAgainstCompared();
  void ReportCommand();
  void ClearCommand();
  // A change of the grid's checks that Ctrl+Z can take back.
  void ChangeChecks(const std::function<void()>& change);
  void Undo();
  void CheckAll();
  // "MK O3": the next stage of narrowing the lines to the ozone wavelengths, said in the status
  // bar with how many lines it kept.
  void MarkOzoneCommand();
  void ShowCellScan(int slit, int slot);
  void CellMenu(int slit, int slot, const QPoint& globalPos);
  void ChooseDirectory(const QString& path);
  void ChooseFile(int row);
  void PrintLineClick();
  void GraphClickAxis(double value, Qt::KeyboardModifiers modifiers);
  void BitBtn1Click();
  // "Compare with test...": an old test's folder, processed in the mode of this test, becomes
  // the old side of the comparison on the Unc. page.
  void CompareWithTest();
  // Processes the old test again when the mode of this test's next run differs from its own.
  void RefreshOldTest();
  void PreviewCalSteps();
  void ShowAbout();

  void RestoreSettings();
  void StoreSettings() const;
  void RememberFolder(const QString& path);
  void RebuildRecentMenu();

  Model& m_;
  Operator& op_;
  std::unique_ptr<Ui::MainWindow> ui_;
  ControlTable controls_;
  LineGridPanel* grid_ = nullptr;
  FileBrowserPanel* browser_ = nullptr;
  ChartPages* charts_ = nullptr;
  std::unique_ptr<ResultPages> results_;
  QMenu* cubicMenu_ = nullptr;
  QAction* useCubic_ = nullptr;
  QAction* saveAction_ = nullptr;
  QAction* undoAction_ = nullptr;
  QLabel* staleBanner_ = nullptr;
  QMenu* recentMenu_ = nullptr;
  WindowSplitters splitters_{};
  bool restoredSplitters_ = false;
  ElidedLabel* status_ = nullptr;
  QProgressBar* progress_ = nullptr;
  std::unique_ptr<QPrinter> printer_;
  std::function<void(const QString&)> reportException_;
  std::function<bool(const QString&)> confirm_;
  std::function<UnsavedAnswer(const QString&, const QString&)> askUnsaved_;

  bool unsaved_ = false;
  GridHistory history_;
  QStringList recentFolders_;
};

}  // namespace gc
