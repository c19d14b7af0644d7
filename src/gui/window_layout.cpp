#include "gui/window_layout.h"

#include <QSplitter>
#include <QTimer>
#include <initializer_list>

#include "ui_main_window.h"

namespace gc {

WindowSplitters SplitWindow(Ui::MainWindow& ui) {
  auto* grid = ui.formLayout;
  auto take = [grid](QLayout* layout, const char* name) {
    grid->removeItem(layout);
    auto* holder = new QWidget;
    layout->setParent(nullptr);
    holder->setLayout(layout);
    holder->setObjectName(QString::fromLatin1(name));
    return holder;
  };
  QWidget* browser = take(ui.browserColumn, "BrowserColumn");
  QWidget* commands = take(ui.commandColumn, "CommandColumn");
  QWidget* results = take(ui.resultArea, "ResultArea");
  grid->removeWidget(ui.PageControl2);

  auto split = [](Qt::Orientation orientation, const char* name, QWidget* first, QWidget* second) {
    auto* splitter = new QSplitter(orientation);
    splitter->setObjectName(QString::fromLatin1(name));
    splitter->addWidget(first);
    splitter->addWidget(second);
    splitter->setChildrenCollapsible(false);
    return splitter;
  };
  WindowSplitters s;
  s.columns = split(Qt::Horizontal, "ColumnSplitter", browser, ui.PageControl2);
  s.columns->setStretchFactor(0, 0);
  s.columns->setStretchFactor(1, 1);
  s.results = split(Qt::Vertical, "ChartResultSplitter", s.columns, results);
  s.results->setStretchFactor(0, 1);
  s.results->setStretchFactor(1, 0);
  s.rows = split(Qt::Horizontal, "GridSplitter", s.results, commands);
  s.rows->setStretchFactor(0, 1);
  s.rows->setStretchFactor(1, 0);
  grid->addWidget(s.rows, 1, 0, 2, 3);
  grid->setRowStretch(1, 1);
  grid->setRowStretch(2, 0);
  // The browser widens with its splitter.
  for (QWidget* w : std::initializer_list<QWidget*>{ui.DriveComboBox1, ui.DirectoryListBox1,
                                                    ui.FilterComboBox1, ui.Files})
    w->setMaximumWidth(QWIDGETSIZE_MAX);
  return s;
}

void SetFirstSizes(const WindowSplitters& splitters) {
  QTimer::singleShot(0, splitters.results, [splitters] {
    const int height = splitters.results->height();
    splitters.results->setSizes({height * 3 / 4, height - height * 3 / 4});
    const int width = splitters.columns->width();
    splitters.columns->setSizes({170, width - 170});
  });
}

}  // namespace gc
