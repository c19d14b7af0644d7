#pragma once

#include <QtGlobal>

QT_BEGIN_NAMESPACE
class QSplitter;
namespace Ui {
class MainWindow;
}
QT_END_NAMESPACE

namespace gc {

// The splitters the person drags to share the window between the browser, the chart pages, the
// result pages and the grid.
struct WindowSplitters {
  QSplitter* columns;  // the browser | the chart pages
  QSplitter* rows;     // everything else | the grid and its commands
  QSplitter* results;  // the browser and the chart pages above the result pages
};

// Puts the form's columns into splitters: the browser beside the chart pages, those above the
// result pages, and the grid with its commands at the right over the whole height. Spare height
// goes to the chart.
WindowSplitters SplitWindow(Ui::MainWindow& ui);

// Gives the chart three quarters of the height and the browser 170 pixels, once the window has
// its size; for a first start, when no sizes were remembered.
void SetFirstSizes(const WindowSplitters& splitters);

}  // namespace gc
