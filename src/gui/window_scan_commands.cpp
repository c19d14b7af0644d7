// The main window's commands that choose the test's folder and load its scans, show a line's
// scan, and change the grid's checks with Ctrl+Z to take a change back.
#include <QCoreApplication>
#include <QDir>
#include <QMenu>
#include <QProgressBar>

#include "dcf/ozone_marks.h"
#include "gui/line_grid_panel.h"
#include "gui/main_window.h"
#include "gui/warning_collector.h"
#include "gui/warning_titles.h"
#include "scan/file_browser.h"
#include "scan/scan_chart.h"
#include "shell/line_grid.h"

namespace gc {

namespace {

// Converts a standard string to a QString; it serves the many messages below.
QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

}  // namespace

// Sets the working directory and the model's folder, then reports either the listing error or the
// file count. Only a folder that listed without error enters the recent list.
void MainWindow::ChooseDirectory(const QString& path) {
  Act([&] {
    // The reader relies on the working directory being the one shown.
    QDir::setCurrent(path);
    ChangeDirectory(m_, path.toStdString());
  });
  // A folder that cannot be listed (gone, no permission) says so and is not remembered.
  const std::string& listError = m_.controls.Files.listError;
  if (!listError.empty()) {
    SetStatus(Q(listError));
    return;
  }
  RememberFolder(path);
  SetStatus(QStringLiteral("%1: %2 files listed.")
                .arg(QDir::toNativeSeparators(path))
                .arg(m_.controls.Files.names.size()));
}

void MainWindow::ChooseFile(int row) {
  // Loading from a folder other than the test's may start a new test; if the person cancels the
  // unsaved-results question, nothing is loaded.
  if (!StartNewTestIfOtherFolder()) return;
  WarningSubject subject(op_, "Loading a scan file");
  Act([&] {
    m_.controls.Files.selected = row;
    // The name is read before FilesClick. A row outside the list gives an empty name, so the
    // status message can still be formed.
    const std::string name = row >= 0 && row < static_cast<int>(m_.controls.Files.names.size())
                                 ? m_.controls.Files.names[row]
                                 : std::string();
    // Comparing the count before and after shows whether this load replaced a scan: for example, 2
    // before and 3 after appends the newest entry's earlier file.
    const std::size_t replaced = m_.replacedScans.size();
    if (FilesClick(m_, op_)) {
      QString text = QStringLiteral("Loaded %1 into slit %2, line %3.")
                         .arg(Q(name))
                         .arg(m_.currentSlit)
                         .arg(m_.currentSlot);
      if (m_.replacedScans.size() > replaced)
        text += QStringLiteral(" It replaced %1.").arg(Q(m_.replacedScans.back().earlier));
      SetStatus(text);
    } else
      SetStatus(QStringLiteral("%1 was not loaded.").arg(Q(name)));
  });
}

void MainWindow::LoadAll() {
  if (!StartNewTestIfOtherFolder()) return;
  WarningSubject subject(op_, "Loading the scan files");
  const std::size_t total = m_.controls.Files.names.size();
  int stored = 0;
  QStringList refused;
  // The bar counts files: each callback adds one, so after the last file it stands at total.
  progress_->setRange(0, static_cast<int>(total));
  progress_->setValue(0);
  progress_->show();
  {
    WarningCollector collect(op_);
    Act([&] {
      // The callback runs per file, and ok tells whether it was stored; refused names are gathered
      // for the summary.
      LoadListedFiles(m_, collect, [&](const std::string& name, bool ok) {
        if (ok)
          ++stored;
        else
          refused << Q(name);
        progress_->setValue(progress_->value() + 1);
        SetStatus(QStringLiteral("Loading %1 of %2...").arg(progress_->value()).arg(total));
        // Lets the bar and status repaint during the load without handling keys or clicks, so no
        // other command starts halfway through.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
      });
    });
  }
  progress_->hide();
  QString text = QStringLiteral("Loaded %1 of %2 files from %3.")
                     .arg(stored)
                     .arg(total)
                     .arg(QDir::toNativeSeparators(Q(m_.controls.Files.directory)));
  // For example, 10 listed and 8 stored reads "Loaded 8 of 10 files from ..." followed by the two
  // refused names.
  if (!refused.isEmpty())
    text += QStringLiteral(" Not stored: ") + refused.join(QStringLiteral(", ")) + QLatin1Char('.');
  if (!m_.replacedScans.empty())
    text +=
        QStringLiteral(" %1 repeat scan(s) replaced earlier ones.").arg(m_.replacedScans.size());
  SetStatus(text);
  // The next step is looking over the checks: the grid takes the keys, not an edit where a
  // stray key would change a setting.
  grid_->FocusGrid();
}

// A cell without a scan in use does nothing; otherwise the scan is drawn and PageControl2 turns to
// its first page.
void MainWindow::ShowCellScan(int slit, int slot) {
  const LineScan& scan = m_.scanTable.at(slit, slot);
  if (!scan.InUse()) return;
  Act([&] {
    ShowScan(m_, scan);
    m_.controls.PageControl2.activePage = 0;
  });
  SetStatus(QStringLiteral("Scan page: %1 (slit %2, line %3).")
                .arg(Q(m_.fileNames[slit][slot]))
                .arg(slit)
                .arg(slot));
}

void MainWindow::GraphClickAxis(double value, Qt::KeyboardModifiers modifiers) {
  // Alt and a click on the step axis read the selected scan again with its centre set by hand.
  if (!(modifiers & Qt::AltModifier)) return;
  // The clicked axis value becomes the model's manual centre, and the selected file is loaded
  // again through FilesClick.
  Act([&] {
    m_.manualCentre = value;
    FilesClick(m_, op_);
  });
}

// Every change of the checks goes through here. The model is pushed onto the history before the
// change, so Undo brings back the state just before it.
void MainWindow::ChangeChecks(const std::function<void()>& change) {
  history_.Push(m_);
  Act(change);
}

void MainWindow::Undo() {
  // Render runs even when nothing was undone, so the view is redrawn from the model in either
  // case.
  if (history_.Undo(m_)) SetStatus(QStringLiteral("The last change of the checks is undone."));
  Render();
}

void MainWindow::CheckAll() {
  ChangeChecks([&] { CheckAllLines(m_); });
  SetStatus(QStringLiteral("Every usable line is checked; MK O3 starts again."));
}

void MainWindow::MarkOzoneCommand() {
  // Counts checked boxes over all slits and slots 1 through kUsedSlots; slot 0 is not counted.
  const auto checked = [this] {
    int n = 0;
    for (int slit = 0; slit < kSlitCount; ++slit)
      for (int slot = 1; slot <= kUsedSlots; ++slot) n += m_.controls.LineGrid[slit][slot].checked;
    return n;
  };
  const int before = checked();
  ChangeChecks([&] { MarkLinesForOzone(m_); });
  const int state = m_.ozoneMarkState;
  // A state of 0 is reported as the return to the first stage, with no counts.
  if (state == 0) {
    SetStatus(
        QStringLiteral("MK O3: back to the first stage; the checks are left as they are "
                       "(Check all checks every usable line again)."));
    return;
  }
  // The window text follows the Cubic box: in steps it is the state itself; otherwise it is 0.065
  // times the state, truncated, so a state of 40 gives 2.6 and reads 2.
  const QString window =
      m_.controls.NewDsp.checked
          ? QStringLiteral("centres within ZERO + Cal step +- %1 steps").arg(state)
          : QStringLiteral("wavelengths within +- %1 A of each slit's ozone wavelength")
                .arg(static_cast<int>(0.065 * state));
  // checked() runs again after the change: for example, 30 before and 12 after reads "12 of 30".
  SetStatus(QStringLiteral("MK O3 stage %1: kept the lines with %2; %3 of %4 checked lines stay "
                           "checked (Ctrl+Z undoes it).")
                .arg(state)
                .arg(window)
                .arg(checked())
                .arg(before));
}

void MainWindow::CellMenu(int slit, int slot, const QPoint& globalPos) {
  QMenu menu(this);
  QAction* show = menu.addAction(QStringLiteral("Show scan"));
  show->setEnabled(m_.scanTable.at(slit, slot).InUse());
  // The second item's label follows the cell's current check.
  QAction* toggle = menu.addAction(GridBox(m_, slit, slot).checked ? QStringLiteral("Uncheck")
                                                                   : QStringLiteral("Check"));
  // exec returns null when the menu is dismissed, so neither branch runs. The toggle goes through
  // ChangeChecks, so Ctrl+Z can take it back.
  QAction* chosen = menu.exec(globalPos);
  if (chosen == show) ShowCellScan(slit, slot);
  if (chosen == toggle) ChangeChecks([&] { GridBoxClick(m_, slit, slot); });
}

}  // namespace gc
