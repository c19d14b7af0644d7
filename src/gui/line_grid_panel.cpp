/*
 * Builds and drives the line grid. The constructor lays out one label per slot and one check box
 * per slit and slot at pixel positions from RowTop and ColumnLeft, plus a framed widget used as a
 * keyboard cursor. An event filter on the panel moves that cursor with the arrow keys and turns
 * Space and Enter into the signals a click or a show request emits. Render copies the model's
 * checks, labels, tooltips and colours into the widgets, touching each only where it differs.
 * ColumnHeads draws the slit names centred over the box columns.
 */
#include "gui/line_grid_panel.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QPainter>
#include <QWidget>
#include <algorithm>

namespace gc {

void ColumnHeads::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::WindowText));
  // Extra names beyond kSlitCount are ignored; fewer names leave the later columns blank.
  const QStringList heads = text().split(QLatin1Char(' '), Qt::SkipEmptyParts);
  for (int slit = 0; slit < heads.size() && slit < kSlitCount; ++slit) {
    // ColumnLeft is measured from the panel's edge; subtracting the label's own x() moves it into
    // the label's coordinates. For slit 2 that is 96 plus half a cell, minus x(); the text cell
    // then spans 17 px around that centre.
    const int centre = LineGridPanel::ColumnLeft(slit) + kGridCellSize / 2 - x();
    const QRect cell(centre - 8, 0, 17, height());
    painter.drawText(cell, Qt::AlignCenter, heads[slit]);
  }
}

namespace {

// Box colours: the highlight marks the cell loaded last, red a rejected or badly fitting line,
// white a cell that holds a scan (ticked when checked), and a sunken grey a cell that holds none,
// so that an unchecked scan never looks like an empty slot. The box's Base role fills the box and
// keeps the tick (under the Fusion style).
QPalette BoxPalette(const QPalette& normal, BoxColour colour, bool empty) {
  QPalette p = normal;
  // The empty case is tested first, since a Face colour is also tested without it; any colour not
  // named here keeps the normal palette.
  if (colour == BoxColour::Face && empty) {
    p.setColor(QPalette::Base, QColor(200, 200, 200));
    p.setColor(QPalette::Text, QColor(110, 110, 110));
  } else if (colour == BoxColour::Face) {
    p.setColor(QPalette::Base, Qt::white);
  } else if (colour == BoxColour::Highlight) {
    p.setColor(QPalette::Base, QColor(48, 140, 198));
    p.setColor(QPalette::Text, Qt::white);
  } else if (colour == BoxColour::Red) {
    p.setColor(QPalette::Base, QColor(255, 0, 0));
    p.setColor(QPalette::Text, Qt::white);
  }
  return p;
}

}  // namespace

LineGridPanel::LineGridPanel(QWidget* panel) : QObject(panel), panel_(panel) {
  // StrongFocus makes the panel a Tab stop; the boxes get NoFocus below, so key presses reach this
  // panel's event filter instead of a box.
  panel->setFocusPolicy(Qt::StrongFocus);
  panel->setToolTip(QStringLiteral(
      "Lines (rows) by slits (columns). Checked lines take part in Process; red ones fit badly "
      "or failed. Keys: arrows move, Space checks, Enter shows the scan."));
  panel->installEventFilter(this);
  cursor_ = new QWidget(panel);
  cursor_->setObjectName(QStringLiteral("GridCursor"));
  // Clicks pass through the frame to the box beneath it.
  cursor_->setAttribute(Qt::WA_TransparentForMouseEvents);
  cursor_->setStyleSheet(QStringLiteral("#GridCursor { border: 2px solid #1e5aa0; }"));
  // Lets the style sheet's border be drawn on this plain widget.
  cursor_->setAttribute(Qt::WA_StyledBackground);
  cursor_->hide();
  // Slot labels hold up to ten characters ("03:3341.48") in the width left of the boxes.
  QFont labelFont = panel->font();
  labelFont.setPixelSize(10);
  labelFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.3);
  for (int slot = 1; slot <= kUsedSlots; ++slot) {
    auto* label = new QLabel(QString::fromLatin1(":----.--"), panel);
    label->setObjectName(QStringLiteral("SlotLabels_%1").arg(slot));
    label->setFont(labelFont);
    // Labels run from x = 8 up to the first column at 64, so 56 px wide.
    label->setGeometry(8, RowTop(slot), ColumnLeft(0) - 8, kGridCellSize + 1);
    labels_[slot] = label;
    for (int slit = 0; slit < kSlitCount; ++slit) {
      auto* box = new QCheckBox(panel);
      box->setObjectName(QStringLiteral("LineGrid_%1_%2").arg(slit).arg(slot));
      box->setGeometry(ColumnLeft(slit), RowTop(slot), kGridCellSize, kGridCellSize);
      box->setFocusPolicy(Qt::NoFocus);
      box->setContextMenuPolicy(Qt::CustomContextMenu);
      // A click first moves the cursor onto the box, so arrow keys continue from the cell last
      // clicked.
      connect(box, &QCheckBox::clicked, this, [this, slit, slot] {
        MoveCursor(slit, slot);
        emit boxClicked(slit, slot);
      });
      connect(box, &QWidget::customContextMenuRequested, this, [this, box, slit, slot](QPoint at) {
        emit cellMenuRequested(slit, slot, box->mapToGlobal(at));
      });
      boxes_[slit][slot] = box;
    }
  }
}

void LineGridPanel::MoveCursor(int slit, int slot) {
  // Clamping keeps the cursor at the edge: Left at slit 0 stays at 0, and Up at slot 1 stays at 1.
  cursorSlit_ = std::clamp(slit, 0, kSlitCount - 1);
  cursorSlot_ = std::clamp(slot, 1, kUsedSlots);
  cursor_->setGeometry(ColumnLeft(cursorSlit_) - 2, RowTop(cursorSlot_) - 2, kGridCellSize + 4,
                       kGridCellSize + 4);
  // The boxes were created after the frame and lie above it; raising puts the frame back on top.
  cursor_->raise();
}

bool LineGridPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched != panel_) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::FocusIn:
      // The frame is placed again at the kept cell each time focus returns.
      MoveCursor(cursorSlit_, cursorSlot_);
      cursor_->show();
      break;
    case QEvent::FocusOut:
      cursor_->hide();
      break;
    case QEvent::KeyPress: {
      const auto* key = static_cast<QKeyEvent*>(event);
      switch (key->key()) {
        case Qt::Key_Left:
          MoveCursor(cursorSlit_ - 1, cursorSlot_);
          // Handled keys return true so the arrows do not also move focus or reach the panel.
          return true;
        case Qt::Key_Right:
          MoveCursor(cursorSlit_ + 1, cursorSlot_);
          return true;
        case Qt::Key_Up:
          MoveCursor(cursorSlit_, cursorSlot_ - 1);
          return true;
        case Qt::Key_Down:
          MoveCursor(cursorSlit_, cursorSlot_ + 1);
          return true;
        case Qt::Key_Space:
          // The box is not toggled here; it follows the model's check at the next Render, as a
          // mouse click's box does.
          emit boxClicked(cursorSlit_, cursorSlot_);
          return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
          emit showScanRequested(cursorSlit_, cursorSlot_);
          return true;
        default:
          break;
      }
      break;
    }
    default:
      break;
  }
  // Other keys and events go on to the base filter unchanged.
  return QObject::eventFilter(watched, event);
}

void LineGridPanel::Render(const Controls& controls, const SlitSlotArray<std::string>& fileNames) {
  for (int slot = 1; slot <= kUsedSlots; ++slot) {
    const QString text = QString::fromStdString(controls.SlotLabels[slot].text);
    // Setting the text only when it differs avoids needless relayout and repaint.
    if (labels_[slot]->text() != text) labels_[slot]->setText(text);
    for (int slit = 0; slit < kSlitCount; ++slit) {
      const CheckBox& data = controls.LineGrid[slit][slot];
      QCheckBox* box = boxes_[slit][slot];
      const std::string& file = fileNames[slit][slot];
      const QString tip = file.empty()
                              ? QStringLiteral(
                                    "Slit %1, line %2: empty (no scan loaded; a tick "
                                    "here takes no part in Process)")
                                    .arg(slit)
                                    .arg(slot)
                              : QStringLiteral("Slit %1, line %2: %3 (right-click: show scan)")
                                    .arg(slit)
                                    .arg(slot)
                                    .arg(QString::fromStdString(file));
      if (box->toolTip() != tip) box->setToolTip(tip);
      if (box->isChecked() != data.checked) {
        // The box's signals are blocked while the model sets it, so a model-driven change is not
        // seen as the operator's.
        const QSignalBlocker block(box);
        box->setChecked(data.checked);
      }
      // Each pair of colour and emptiness gets its own code: enum value 1 with a scan gives 2,
      // without one 3.
      const int colour = static_cast<int>(data.colour) * 2 + (file.empty() ? 1 : 0);
      if (shownColour_[slit][slot] != colour) {
        // Starting from the parent's palette keeps every box's other roles as the panel's.
        box->setPalette(BoxPalette(box->parentWidget()->palette(), data.colour, file.empty()));
        shownColour_[slit][slot] = colour;
      }
    }
  }
}

}  // namespace gc
