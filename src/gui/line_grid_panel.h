#pragma once

#include <QLabel>
#include <QObject>
#include <QPoint>
#include <array>
#include <string>

#include "shell/model.h"

QT_BEGIN_NAMESPACE
class QCheckBox;
class QWidget;
QT_END_NAMESPACE

namespace gc {

// The column heads of the line grid: the label's text names the slits 0 to 5, and each name is
// drawn centred over its column of boxes, whatever the font.
class ColumnHeads : public QLabel {
  Q_OBJECT

 public:
  using QLabel::QLabel;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// The grid of line slots by slits: per slot a label and six check boxes, built once inside the
// panel when the window is created, rendered from the model's LineGrid and SlotLabels.
//
// The panel takes the keyboard focus as one stop of the Tab chain: the arrow keys move a cursor
// cell, Space toggles its box as a click does, Enter shows its scan. A right-click on a box asks
// for the cell's menu.
class LineGridPanel : public QObject {
  Q_OBJECT

 public:
  explicit LineGridPanel(QWidget* panel);
  // Gives the grid the keyboard focus.
  void FocusGrid() { panel_->setFocus(Qt::OtherFocusReason); }

  void Render(const Controls& controls, const SlitSlotArray<std::string>& fileNames);
  int CursorSlit() const { return cursorSlit_; }
  int CursorSlot() const { return cursorSlot_; }
  QCheckBox* Box(int slit, int slot) const { return boxes_[slit][slot]; }
  QLabel* SlotLabel(int slot) const { return labels_[slot]; }

  // Geometry of the grid, in pixels from the panel's top left corner.
  static int RowTop(int slot) { return slot * (kGridCellSize + 1) + 8; }
  static int ColumnLeft(int slit) { return 64 + 16 * slit; }

 signals:
  // The operator clicked the box of (slit, slot), or pressed Space on it.
  void boxClicked(int slit, int slot);
  // The operator asked to see the scan of a cell (Enter on the cursor cell).
  void showScanRequested(int slit, int slot);
  // A right-click on the box of a cell, at a position on the screen.
  void cellMenuRequested(int slit, int slot, const QPoint& globalPos);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void MoveCursor(int slit, int slot);

  QWidget* panel_;
  QWidget* cursor_ = nullptr;  // frame around the cursor cell, shown while the panel has focus
  int cursorSlit_ = 0, cursorSlot_ = 1;
  std::array<std::array<QCheckBox*, kUsedSlots + 1>, kSlitCount> boxes_{};
  std::array<QLabel*, kUsedSlots + 1> labels_{};
  // The colour each box was last given, so that only changes touch the widgets.
  std::array<std::array<int, kUsedSlots + 1>, kSlitCount> shownColour_{};
};

}  // namespace gc
