#include "gui/line_grid_panel.h"

#include <QCheckBox>
#include <QPainter>
#include <QWidget>

namespace gc {

void ColumnHeads::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::WindowText));
  const QStringList heads = text().split(QLatin1Char(' '), Qt::SkipEmptyParts);
  for (int slit = 0; slit < heads.size() && slit < kSlitCount; ++slit) {
    const int centre = LineGridPanel::ColumnLeft(slit) + kGridCellSize / 2 - x();
    const QRect cell(centre - 8, 0, 17, height());
    painter.drawText(cell, Qt::AlignCenter, heads[slit]);
  }
}

namespace {

// Box colours: the highlight marks the cell loaded last, red a rejected or badly fitting line.
// The box's Base role fills the box and keeps the tick (under the Fusion style).
QPalette BoxPalette(const QPalette& normal, BoxColour colour) {
  QPalette p = normal;
  if (colour == BoxColour::Highlight) {
    p.setColor(QPalette::Base, QColor(48, 140, 198));
    p.setColor(QPalette::Text, Qt::white);
  } else if (colour == BoxColour::Red) {
    p.setColor(QPalette::Base, QColor(255, 0, 0));
    p.setColor(QPalette::Text, Qt::white);
  }
  return p;
}

}  // namespace

LineGridPanel::LineGridPanel(QWidget* panel) : QObject(panel) {
  // Slot labels hold up to ten characters ("03:3341.48") in the width left of the boxes.
  QFont labelFont = panel->font();
  labelFont.setPixelSize(10);
  labelFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.3);
  for (int slot = 1; slot <= kUsedSlots; ++slot) {
    auto* label = new QLabel(QString::fromLatin1(":----.--"), panel);
    label->setObjectName(QStringLiteral("SlotLabels_%1").arg(slot));
    label->setFont(labelFont);
    label->setGeometry(8, RowTop(slot), ColumnLeft(0) - 8, kGridCellSize + 1);
    labels_[slot] = label;
    for (int slit = 0; slit < kSlitCount; ++slit) {
      auto* box = new QCheckBox(panel);
      box->setObjectName(QStringLiteral("LineGrid_%1_%2").arg(slit).arg(slot));
      box->setGeometry(ColumnLeft(slit), RowTop(slot), kGridCellSize, kGridCellSize);
      box->setFocusPolicy(Qt::NoFocus);
      connect(box, &QCheckBox::clicked, this, [this, slit, slot] { emit boxClicked(slit, slot); });
      boxes_[slit][slot] = box;
    }
  }
}

void LineGridPanel::Render(const Controls& controls) {
  for (int slot = 1; slot <= kUsedSlots; ++slot) {
    const QString text = QString::fromStdString(controls.SlotLabels[slot].text);
    if (labels_[slot]->text() != text) labels_[slot]->setText(text);
    for (int slit = 0; slit < kSlitCount; ++slit) {
      const CheckBox& data = controls.LineGrid[slit][slot];
      QCheckBox* box = boxes_[slit][slot];
      if (box->isChecked() != data.checked) {
        const QSignalBlocker block(box);
        box->setChecked(data.checked);
      }
      const int colour = static_cast<int>(data.colour);
      if (shownColour_[slit][slot] != colour) {
        box->setPalette(BoxPalette(box->parentWidget()->palette(), data.colour));
        shownColour_[slit][slot] = colour;
      }
    }
  }
}

}  // namespace gc
