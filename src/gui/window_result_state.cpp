// The main window's care for the results it shows: a test stays one folder's, results made from
// another state than the one shown are marked out of date and cannot be saved or reported, and
// unsaved results are not lost without asking.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include "gui/chart_pages.h"
#include "gui/main_window.h"
#include "scan/file_browser.h"
#include "shell/line_grid.h"
#include "shell/run_inputs.h"
#include "ui_main_window.h"

namespace gc {

bool MainWindow::SettleUnsaved(const QString& title, const QString& question) {
  if (!unsaved_) return true;
  UnsavedAnswer answer = UnsavedAnswer::Cancel;
  if (askUnsaved_) {
    answer = askUnsaved_(title, question);
  } else if (confirm_) {
    answer = confirm_(question) ? UnsavedAnswer::Discard : UnsavedAnswer::Cancel;
  } else {
    QMessageBox box(QMessageBox::Question, title, question,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    box.setInformativeText(QStringLiteral(
        "Save writes them as Save does; Discard lets them go; Cancel keeps everything."));
    box.setDefaultButton(QMessageBox::Cancel);
    const int pressed = box.exec();
    answer = pressed == QMessageBox::Save      ? UnsavedAnswer::Save
             : pressed == QMessageBox::Discard ? UnsavedAnswer::Discard
                                               : UnsavedAnswer::Cancel;
  }
  if (answer == UnsavedAnswer::Cancel) return false;
  if (answer == UnsavedAnswer::Save) {
    SaveCommand();
    return !unsaved_;
  }
  return true;
}

bool MainWindow::StartNewTestIfOtherFolder() {
  if (!LoadStartsNewTest(m_)) return true;
  const QString old = QDir::toNativeSeparators(QString::fromStdString(m_.testDirectory));
  const QString browsed =
      QDir::toNativeSeparators(QString::fromStdString(m_.controls.Files.directory));
  if (!SettleUnsaved(QStringLiteral("Unsaved results of %1").arg(QDir(old).dirName()),
                     QStringLiteral("Loading from %1 starts a new test: the scans and the "
                                    "results of %2 are cleared, and they are not saved.")
                         .arg(browsed, old)))
    return false;
  Act([&] {
    ClearClick(m_);
    // Beyond what Clear empties, nothing of the old test is left to show or compare with: its
    // offset corrections and residual charts go, and the new folder's first scan is not asked
    // about as another instrument's.
    m_.controls.Fit.lines.clear();
    for (Chart* chart :
         {&m_.controls.Chart1, &m_.controls.Chart2, &m_.controls.Chart3, &m_.controls.Chart4})
      for (Series& series : chart->series) series.Clear();
    m_.previousExtension = "000";
  });
  unsaved_ = false;
  history_.Clear();
  return true;
}

void MainWindow::ShowResultState() {
  // Save and the Report button wait for current results; the menu's report stays enabled and
  // says in the status bar why it writes nothing.
  const bool results = m_.controls.Save.enabled && m_.runInputs.has_value();
  const bool current = results && ResultsCurrent(m_);
  ui_->Save->setEnabled(current);
  saveAction_->setEnabled(current);
  charts_->ReportButton()->setEnabled(current);
  const bool stale = ResultsOutOfDate(m_);
  if (stale) {
    QStringList changes;
    for (const std::string& change : ChangesSinceRun(m_)) changes << QString::fromStdString(change);
    staleBanner_->setText(QStringLiteral("Out of date: %1 changed after Process. Press Process "
                                         "(F5) before Save or the report.")
                              .arg(changes.join(QStringLiteral(", "))));
  }
  if (staleBanner_->isVisible() != stale) staleBanner_->setVisible(stale);
  const QString look =
      stale ? QStringLiteral("QPlainTextEdit, QTableWidget { color: palette(mid); }") : QString();
  if (ui_->PageControl1->styleSheet() != look) ui_->PageControl1->setStyleSheet(look);
}

}  // namespace gc
