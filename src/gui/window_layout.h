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

// The smallest heights of the chart pages and the result pages, and the result pages' share of
// the height at a first start.
inline constexpr int kMinChartHeight = 220;
inline constexpr int kMinResultHeight = 150;
inline constexpr double kFirstResultShare = 0.4;

// Puts the form's columns into splitters: the browser beside the chart pages, those above the
// result pages, and the grid with its commands at the right over the whole height. Spare height
// is shared between the chart and the result pages.
WindowSplitters SplitWindow(Ui::MainWindow& ui);

// The result pages' share of the height below the menu, and setting it once the window has its
// size (a share out of reason gives the first start's). The share is what is remembered, so a
// smaller start keeps the proportions rather than pixels.
double ResultShare(const WindowSplitters& splitters);
void SetResultShare(const WindowSplitters& splitters, double share);

// Gives the result pages two fifths of the height and the browser 170 pixels, once the window
// has its size; for a first start, when no sizes were remembered.
void SetFirstSizes(const WindowSplitters& splitters);

}  // namespace gc
