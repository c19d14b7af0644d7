#pragma once

#include <QObject>
#include <QString>
#include <string>
#include <vector>

#include "shell/controls.h"

QT_BEGIN_NAMESPACE
class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QFileSystemWatcher;
class QLineEdit;
class QListWidget;
class QTreeView;
QT_END_NAMESPACE

namespace gc {

struct Controls;

// The file browser on the left of the window: drive list, directory tree, filter list, the file
// list and the day filter. It shows the model's FileList and reports the operator's choices;
// the window runs the handlers.
class FileBrowserPanel : public QObject {
  Q_OBJECT

 public:
  struct Widgets {
    QComboBox* drives;
    QTreeView* directories;
    QComboBox* filters;
    QListWidget* files;
    QCheckBox* oneDay;
    QLineEdit* day;
  };
  FileBrowserPanel(const Widgets& widgets, QObject* parent);

  void Render(const Controls& controls);

 signals:
  void directoryChosen(const QString& path);
  void filterChosen(int entry);
  // A file was clicked, or the selection was moved onto it with the keyboard.
  void fileChosen(int row);
  void oneDayClicked(bool checked);
  void dayEdited(const QString& text);
  // Files were added to, removed from or renamed in the shown directory.
  void directoryContentsChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowDirectory(const QString& path);
  void FollowShownDirectory();

  Widgets w_;
  // The list views' viewports, compared (never used) in the event filter: it also sees events
  // sent while the window's widgets are being destroyed.
  QObject* filesViewport_ = nullptr;
  QObject* directoriesViewport_ = nullptr;
  QFileSystemModel* directoryModel_ = nullptr;
  QFileSystemWatcher* watcher_ = nullptr;
  std::string shownDirectory_;
  std::vector<std::string> shownNames_;
  bool updating_ = false;     // the widgets are being set from the model
  bool followShown_ = false;  // keep the shown directory in view while the tree fills in
  bool scrollPending_ = false;
  bool pressing_ = false;  // a mouse button is down on the file list
  bool loadedOnPress_ = false;
  bool focusing_ = false;  // the list takes the focus: the row it makes current is not chosen
};

}  // namespace gc
