#pragma once

#include <QLabel>
#include <QObject>
#include <array>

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
class LineGridPanel : public QObject {
  Q_OBJECT

 public:
  explicit LineGridPanel(QWidget* panel);

  void Render(const Controls& controls);
  QCheckBox* Box(int slit, int slot) const { return boxes_[slit][slot]; }
  QLabel* SlotLabel(int slot) const { return labels_[slot]; }

  // Geometry of the grid, in pixels from the panel's top left corner.
  static int RowTop(int slot) { return slot * (kGridCellSize + 1) + 8; }
  static int ColumnLeft(int slit) { return 64 + 16 * slit; }

 signals:
  // The operator clicked the box of (slit, slot).
  void boxClicked(int slit, int slot);

 private:
  std::array<std::array<QCheckBox*, kUsedSlots + 1>, kSlitCount> boxes_{};
  std::array<QLabel*, kUsedSlots + 1> labels_{};
  // The colour each box was last given, so that only changes touch the widgets.
  std::array<std::array<int, kUsedSlots + 1>, kSlitCount> shownColour_{};
};

}  // namespace gc
