// The settings the main window remembers from one start of the program to the next: the recent
// folders, the cross-section table and ozone temperature, the Cubic box, the constants files to
// save to and to compare with, the window's geometry and splitters.
#include <QAction>
#include <QDir>
#include <QMenu>
#include <QSettings>
#include <QSplitter>

#include "dcf/dcf_file.h"
#include "gui/main_window.h"

namespace gc {

namespace {

// The recent list keeps at most this many folders, newest first.
constexpr int kRecentFolders = 8;

// Each read and write uses the same organisation and application names, so they share one store.
QSettings Settings() {
  return QSettings(QStringLiteral("gratingcal"), QStringLiteral("gratingcal"));
}

}  // namespace

// Each setting is applied only when it was stored, so at a first start the form's defaults stay.
// The recent menu is rebuilt last, from the list read here.
void MainWindow::RestoreSettings() {
  QSettings settings = Settings();
  recentFolders_ = settings.value(QStringLiteral("recentFolders")).toStringList();
  // One stored flag sets both boxes, so exactly one of the pair ends up checked.
  if (settings.contains(QStringLiteral("serdyuchenko"))) {
    const bool serdyuchenko = settings.value(QStringLiteral("serdyuchenko")).toBool();
    m_.controls.BassNPaur.checked = !serdyuchenko;
    m_.controls.bnSerdyuchenko.checked = serdyuchenko;
  }
  if (settings.contains(QStringLiteral("o3Temperature")))
    m_.controls.O3T.text = settings.value(QStringLiteral("o3Temperature")).toString().toStdString();
  if (settings.contains(QStringLiteral("cubic")))
    m_.controls.NewDsp.checked = settings.value(QStringLiteral("cubic")).toBool();
  // The constants file to save to comes back as it was chosen, without asking again.
  m_.controls.DCFname.text = settings.value(QStringLiteral("saveDcf")).toString().toStdString();
  // The save box, its name field and Button2 are turned on only when the box was checked and a
  // name was stored; an empty name leaves them as they are.
  if (settings.value(QStringLiteral("saveDcfChecked")).toBool() &&
      !m_.controls.DCFname.text.empty()) {
    m_.controls.SaveDCF.checked = true;
    m_.controls.DCFname.enabled = true;
    m_.controls.Button2.enabled = true;
  }
  // The old constants file is read again; one that is gone or no longer readable is dropped.
  const QString compared = settings.value(QStringLiteral("compareDcf")).toString();
  if (!compared.isEmpty()) {
    try {
      // A false return and any exception both clear the shown name; the restore then goes on with
      // the geometry.
      if (!LoadOldDcf(m_, compared.toStdString())) m_.controls.OldDCFname.text.clear();
    } catch (...) {
      m_.controls.OldDCFname.text.clear();
    }
  }
  const QByteArray geometry = settings.value(QStringLiteral("geometry")).toByteArray();
  if (!geometry.isEmpty()) restoreGeometry(geometry);
  const QByteArray columns = settings.value(QStringLiteral("columnSplitter")).toByteArray();
  if (!columns.isEmpty()) splitters_.columns->restoreState(columns);
  const QByteArray rows = settings.value(QStringLiteral("rowSplitter")).toByteArray();
  if (!rows.isEmpty()) splitters_.rows->restoreState(rows);
  // The share is restored rather than the result splitter's pixels; the flag records that sizes
  // came back.
  if (settings.contains(QStringLiteral("resultShare"))) {
    SetResultShare(splitters_, settings.value(QStringLiteral("resultShare")).toDouble());
    restoredSplitters_ = true;
  }
  RebuildRecentMenu();
}

void MainWindow::StoreSettings() const {
  QSettings settings = Settings();
  settings.setValue(QStringLiteral("recentFolders"), recentFolders_);
  // Stored as the opposite of BassNPaur, which RestoreSettings reads back into both boxes.
  settings.setValue(QStringLiteral("serdyuchenko"), !m_.controls.BassNPaur.checked);
  settings.setValue(QStringLiteral("o3Temperature"), QString::fromStdString(m_.controls.O3T.text));
  settings.setValue(QStringLiteral("cubic"), m_.controls.NewDsp.checked);
  settings.setValue(QStringLiteral("saveDcf"), QString::fromStdString(m_.controls.DCFname.text));
  settings.setValue(QStringLiteral("saveDcfChecked"), m_.controls.SaveDCF.checked);
  // Only a file that was actually loaded is stored; otherwise the empty string is stored, which
  // RestoreSettings skips.
  settings.setValue(QStringLiteral("compareDcf"),
                    QString::fromStdString(m_.oldDcfLoaded ? m_.controls.OldDCFname.text : ""));
  settings.setValue(QStringLiteral("geometry"), saveGeometry());
  settings.setValue(QStringLiteral("columnSplitter"), splitters_.columns->saveState());
  settings.setValue(QStringLiteral("rowSplitter"), splitters_.rows->saveState());
  settings.setValue(QStringLiteral("resultShare"), ResultShare(splitters_));
}

void MainWindow::RememberFolder(const QString& path) {
  // The absolute path is the key, so one folder reached by two relative paths appears once.
  // Choosing a listed folder moves it to the front; with eight listed, a new ninth drops the
  // oldest.
  const QString folder = QDir(path).absolutePath();
  recentFolders_.removeAll(folder);
  recentFolders_.prepend(folder);
  while (recentFolders_.size() > kRecentFolders) recentFolders_.removeLast();
  QSettings settings = Settings();
  // Written at once, rather than waiting for StoreSettings.
  settings.setValue(QStringLiteral("recentFolders"), recentFolders_);
  RebuildRecentMenu();
}

void MainWindow::RebuildRecentMenu() {
  // Does nothing before BuildMenus has created the submenu.
  if (!recentMenu_) return;
  recentMenu_->clear();
  for (const QString& folder : recentFolders_) {
    QAction* action = recentMenu_->addAction(QDir::toNativeSeparators(folder));
    // The folder is captured by value, as the list may change before the action fires; clear()
    // above deleted the earlier actions.
    connect(action, &QAction::triggered, this, [this, folder] { ChooseDirectory(folder); });
  }
  recentMenu_->setEnabled(!recentFolders_.isEmpty());
}

}  // namespace gc
