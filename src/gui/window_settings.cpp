// The settings the main window remembers from one start of the program to the next: the recent
// folders, the cross-section table and ozone temperature, the window's geometry and splitters.
#include <QAction>
#include <QDir>
#include <QMenu>
#include <QSettings>
#include <QSplitter>

#include "gui/main_window.h"

namespace gc {

namespace {

constexpr int kRecentFolders = 8;

QSettings Settings() {
  return QSettings(QStringLiteral("gratingcal"), QStringLiteral("gratingcal"));
}

}  // namespace

void MainWindow::RestoreSettings() {
  QSettings settings = Settings();
  recentFolders_ = settings.value(QStringLiteral("recentFolders")).toStringList();
  if (settings.contains(QStringLiteral("serdyuchenko"))) {
    const bool serdyuchenko = settings.value(QStringLiteral("serdyuchenko")).toBool();
    m_.controls.BassNPaur.checked = !serdyuchenko;
    m_.controls.bnSerdyuchenko.checked = serdyuchenko;
  }
  if (settings.contains(QStringLiteral("o3Temperature")))
    m_.controls.O3T.text = settings.value(QStringLiteral("o3Temperature")).toString().toStdString();
  const QByteArray geometry = settings.value(QStringLiteral("geometry")).toByteArray();
  if (!geometry.isEmpty()) restoreGeometry(geometry);
  const QByteArray columns = settings.value(QStringLiteral("columnSplitter")).toByteArray();
  if (!columns.isEmpty()) splitters_.columns->restoreState(columns);
  const QByteArray rows = settings.value(QStringLiteral("rowSplitter")).toByteArray();
  if (!rows.isEmpty()) splitters_.rows->restoreState(rows);
  const QByteArray results = settings.value(QStringLiteral("resultSplitter")).toByteArray();
  if (!results.isEmpty()) restoredSplitters_ = splitters_.results->restoreState(results);
  RebuildRecentMenu();
}

void MainWindow::StoreSettings() const {
  QSettings settings = Settings();
  settings.setValue(QStringLiteral("recentFolders"), recentFolders_);
  settings.setValue(QStringLiteral("serdyuchenko"), !m_.controls.BassNPaur.checked);
  settings.setValue(QStringLiteral("o3Temperature"), QString::fromStdString(m_.controls.O3T.text));
  settings.setValue(QStringLiteral("geometry"), saveGeometry());
  settings.setValue(QStringLiteral("columnSplitter"), splitters_.columns->saveState());
  settings.setValue(QStringLiteral("rowSplitter"), splitters_.rows->saveState());
  settings.setValue(QStringLiteral("resultSplitter"), splitters_.results->saveState());
}

void MainWindow::RememberFolder(const QString& path) {
  const QString folder = QDir(path).absolutePath();
  recentFolders_.removeAll(folder);
  recentFolders_.prepend(folder);
  while (recentFolders_.size() > kRecentFolders) recentFolders_.removeLast();
  QSettings settings = Settings();
  settings.setValue(QStringLiteral("recentFolders"), recentFolders_);
  RebuildRecentMenu();
}

void MainWindow::RebuildRecentMenu() {
  if (!recentMenu_) return;
  recentMenu_->clear();
  for (const QString& folder : recentFolders_) {
    QAction* action = recentMenu_->addAction(QDir::toNativeSeparators(folder));
    connect(action, &QAction::triggered, this, [this, folder] { ChooseDirectory(folder); });
  }
  recentMenu_->setEnabled(!recentFolders_.isEmpty());
}

}  // namespace gc
