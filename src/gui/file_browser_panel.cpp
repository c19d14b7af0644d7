#include "gui/file_browser_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileSystemModel>
#include <QFileSystemWatcher>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QTreeView>

#include "shell/model.h"

namespace gc {

FileBrowserPanel::FileBrowserPanel(const Widgets& widgets, QObject* parent)
    : QObject(parent), w_(widgets) {
  for (const QFileInfo& drive : QDir::drives()) w_.drives->addItem(drive.absoluteFilePath());
  connect(w_.drives, &QComboBox::activated, this,
          [this](int index) { emit directoryChosen(w_.drives->itemText(index)); });

  // Directories only; the root at "/" keeps the tree sorted while it loads in the background.
  directoryModel_ = new QFileSystemModel(this);
  directoryModel_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
  directoryModel_->setRootPath(QDir::rootPath());
  w_.directories->setModel(directoryModel_);
  // The folder whose files are listed stays highlighted when the tree has no focus.
  QPalette treePalette = w_.directories->palette();
  treePalette.setColor(QPalette::Inactive, QPalette::Highlight,
                       treePalette.color(QPalette::Active, QPalette::Highlight));
  treePalette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                       treePalette.color(QPalette::Active, QPalette::HighlightedText));
  w_.directories->setPalette(treePalette);
  for (int column = 1; column < directoryModel_->columnCount(); ++column)
    w_.directories->hideColumn(column);
  // The tree fills in and sorts itself in the background: until the operator takes hold of it,
  // the shown directory is brought back into view after each change.
  connect(directoryModel_, &QFileSystemModel::directoryLoaded, this,
          &FileBrowserPanel::FollowShownDirectory);
  connect(directoryModel_, &QAbstractItemModel::rowsInserted, this,
          &FileBrowserPanel::FollowShownDirectory);
  connect(directoryModel_, &QAbstractItemModel::layoutChanged, this,
          &FileBrowserPanel::FollowShownDirectory);
  directoriesViewport_ = w_.directories->viewport();
  directoriesViewport_->installEventFilter(this);
  connect(w_.directories->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            if (updating_ || !current.isValid()) return;
            emit directoryChosen(directoryModel_->filePath(current));
          });

  watcher_ = new QFileSystemWatcher(this);
  connect(watcher_, &QFileSystemWatcher::directoryChanged, this,
          [this] { emit directoryContentsChanged(); });

  connect(w_.filters, &QComboBox::activated, this, [this](int entry) { emit filterChosen(entry); });

  // A click loads the clicked file, also when it is selected already; moving the selection with
  // the keyboard loads every file passed over. A press that moves the selection loads once.
  filesViewport_ = w_.files->viewport();
  filesViewport_->installEventFilter(this);
  // Tabbing into the list makes its first row current without choosing it; Enter or Space
  // (or moving on with the arrow keys) then loads.
  w_.files->installEventFilter(this);
  connect(w_.files, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
    if (!pressing_) emit fileChosen(w_.files->row(item));
  });
  connect(w_.files, &QListWidget::currentRowChanged, this, [this](int row) {
    if (updating_ || focusing_ || row < 0) return;
    if (pressing_) loadedOnPress_ = true;
    emit fileChosen(row);
  });
  connect(w_.files, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    const bool loaded = loadedOnPress_;
    loadedOnPress_ = false;
    if (!loaded) emit fileChosen(w_.files->row(item));
  });

  connect(w_.oneDay, &QCheckBox::clicked, this,
          [this](bool checked) { emit oneDayClicked(checked); });
  connect(w_.day, &QLineEdit::textEdited, this,
          [this](const QString& text) { emit dayEdited(text); });
}

void FileBrowserPanel::FollowShownDirectory() {
  if (!followShown_ || scrollPending_) return;
  scrollPending_ = true;
  QTimer::singleShot(0, this, [this] {
    scrollPending_ = false;
    if (!followShown_) return;
    const QModelIndex index = directoryModel_->index(QString::fromStdString(shownDirectory_));
    if (index.isValid()) w_.directories->scrollTo(index, QAbstractItemView::PositionAtCenter);
  });
}

bool FileBrowserPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == w_.files) {
    if (event->type() == QEvent::FocusIn &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason) {
      focusing_ = true;
      QTimer::singleShot(0, this, [this] { focusing_ = false; });
    } else if (event->type() == QEvent::KeyPress &&
               static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
      if (QListWidgetItem* item = w_.files->currentItem()) emit fileChosen(w_.files->row(item));
      return true;
    }
  }
  if (watched == directoriesViewport_) {
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::Wheel) followShown_ = false;
  }
  if (watched == filesViewport_) {
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
      pressing_ = true;
      loadedOnPress_ = false;
    } else if (event->type() == QEvent::MouseButtonRelease) {
      pressing_ = false;
    }
  }
  return QObject::eventFilter(watched, event);
}

void FileBrowserPanel::ShowDirectory(const QString& path) {
  const QModelIndex index = directoryModel_->index(path);
  if (!index.isValid()) return;
  // A folder the person clicked is current already and under the pointer: the tree is not
  // scrolled under the pointer in the middle of the click, or the release would land on (and
  // highlight) a neighbouring folder.
  if (w_.directories->currentIndex() != index) {
    followShown_ = true;
    w_.directories->setCurrentIndex(index);
    w_.directories->scrollTo(index, QAbstractItemView::PositionAtCenter);
  }
  w_.directories->expand(index);
  for (int i = 0; i < w_.drives->count(); ++i)
    if (path.startsWith(w_.drives->itemText(i))) w_.drives->setCurrentIndex(i);
}

void FileBrowserPanel::Render(const Controls& c) {
  updating_ = true;
  if (w_.filters->count() != static_cast<int>(c.FilterComboBox1.entries.size())) {
    w_.filters->clear();
    for (const FilterEntry& entry : c.FilterComboBox1.entries)
      w_.filters->addItem(QString::fromStdString(entry.description));
  }
  if (w_.filters->currentIndex() != c.FilterComboBox1.selected)
    w_.filters->setCurrentIndex(c.FilterComboBox1.selected);

  if (c.Files.directory != shownDirectory_) {
    if (!watcher_->directories().isEmpty()) watcher_->removePaths(watcher_->directories());
    shownDirectory_ = c.Files.directory;
    const QString directory = QString::fromStdString(shownDirectory_);
    ShowDirectory(directory);
    watcher_->addPath(directory);
  }
  if (c.Files.names != shownNames_) {
    shownNames_ = c.Files.names;
    w_.files->clear();
    QStringList names;
    names.reserve(static_cast<qsizetype>(shownNames_.size()));
    for (const std::string& name : shownNames_) names.append(QString::fromStdString(name));
    w_.files->addItems(names);
  }
  if (w_.files->currentRow() != c.Files.selected) {
    w_.files->setCurrentRow(c.Files.selected);
    if (c.Files.selected < 0) w_.files->clearSelection();
  }
  if (QListWidgetItem* item = w_.files->currentItem()) w_.files->scrollToItem(item);

  if (w_.oneDay->isChecked() != c.OneDay.checked) w_.oneDay->setChecked(c.OneDay.checked);
  const QString day = QString::fromStdString(c.JD.text);
  if (w_.day->text() != day) w_.day->setText(day);
  w_.day->setEnabled(c.JD.enabled);
  updating_ = false;
}

}  // namespace gc
