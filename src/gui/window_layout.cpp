/*
 * Rebuilds the window's form grid into nested splitters and sets how the height is shared between
 * chart pages and result pages. SplitWindow moves three layouts into new holder widgets and nests
 * them: browser beside chart pages, that pair above the results, and all of it beside the command
 * column. ResultShare reads the results' fraction of the vertical splitter, and SetResultShare
 * sets it. The setters wait for a zero timer so they size from the laid-out splitter.
 */
#include "gui/window_layout.h"

#include <QSplitter>
#include <QTimer>
#include <initializer_list>

#include "ui_main_window.h"

namespace gc {

WindowSplitters SplitWindow(Ui::MainWindow& ui) {
  auto* grid = ui.formLayout;
  // removeItem detaches the layout from the grid, and clearing its parent lets the new holder
  // adopt it. The holder gets a parent only when a splitter takes it.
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
  // Taken out of the grid so the column splitter can hold it.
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
  // The chart pages take extra width, and the browser keeps its own.
  s.columns->setStretchFactor(0, 0);
  s.columns->setStretchFactor(1, 1);
  s.results = split(Qt::Vertical, "ChartResultSplitter", s.columns, results);
  // Height is shared in proportion as the window grows or shrinks: three parts chart, two parts
  // result pages, each above a minimum that keeps it readable.
  s.results->setStretchFactor(0, 3);
  s.results->setStretchFactor(1, 2);
  ui.PageControl2->setMinimumHeight(kMinChartHeight);
  results->setMinimumHeight(kMinResultHeight);
  s.rows = split(Qt::Horizontal, "GridSplitter", s.results, commands);
  s.rows->setStretchFactor(0, 1);
  s.rows->setStretchFactor(1, 0);
  // Placed at row 1, column 0, spanning two rows and three columns; row 1 takes all extra height.
  grid->addWidget(s.rows, 1, 0, 2, 3);
  grid->setRowStretch(1, 1);
  grid->setRowStretch(2, 0);
  // The browser widens with its splitter.
  for (QWidget* w : std::initializer_list<QWidget*>{ui.DriveComboBox1, ui.DirectoryListBox1,
                                                    ui.FilterComboBox1, ui.Files})
    w->setMaximumWidth(QWIDGETSIZE_MAX);
  return s;
}

double ResultShare(const WindowSplitters& splitters) {
  const QList<int> sizes = splitters.results->sizes();
  const int total = sizes.value(0) + sizes.value(1);
  // Sizes 300 and 200 give 0.4; before the splitter has any height, the default share is used.
  return total > 0 ? double(sizes.value(1)) / total : kFirstResultShare;
}

void SetResultShare(const WindowSplitters& splitters, double share) {
  // A share outside 0.1 to 0.9, or NaN, which fails both tests, falls back to the default.
  if (!(share > 0.1 && share < 0.9)) share = kFirstResultShare;
  // Deferred to the event loop so height() is the laid-out height: 500 at share 0.4 gives 300
  // chart and 200 results.
  QTimer::singleShot(0, splitters.results, [splitters, share] {
    const int height = splitters.results->height();
    const int results = static_cast<int>(height * share);
    splitters.results->setSizes({height - results, results});
  });
}

void SetFirstSizes(const WindowSplitters& splitters) {
  SetResultShare(splitters, kFirstResultShare);
  QTimer::singleShot(0, splitters.results, [splitters] {
    const int width = splitters.columns->width();
    // The browser column starts 170 pixels wide, and the chart pages get the rest.
    splitters.columns->setSizes({170, width - 170});
  });
}

}  // namespace gc
