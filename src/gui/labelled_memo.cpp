/*
 * Paints a LabelledMemo's names in two margin widgets: a row-name strip left of the text and a
 * head strip above it. UpdateMargins sizes the viewport margins from the widest name and the font
 * height, then places both strips in the freed space. The memo's update, scroll-bar and
 * block-count signals repaint the strips as the text scrolls or grows. Tooltips come per text
 * block from viewportEvent.
 */
#include "gui/labelled_memo.h"

#include <QHelpEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QToolTip>

namespace gc {

// The strip beside or above the text in which the memo paints its names.
class MemoMargin : public QWidget {
 public:
  // The strip is a child of the memo, and rows_ picks which of the memo's two painters it runs.
  MemoMargin(LabelledMemo* memo, bool rows) : QWidget(memo), memo_(memo), rows_(rows) {}

 protected:
  void paintEvent(QPaintEvent* event) override {
    if (rows_)
      memo_->PaintRowNames(event);
    else
      memo_->PaintColumnHeads(event);
  }

 private:
  LabelledMemo* memo_;
  bool rows_;
};

LabelledMemo::LabelledMemo(QWidget* parent)
    : QPlainTextEdit(parent),
      rowArea_(new MemoMargin(this, true)),
      headArea_(new MemoMargin(this, false)) {
  // A non-zero dy is a vertical scroll: the strip's pixels shift by the same amount; otherwise
  // only the band the text repainted is redrawn.
  connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& rect, int dy) {
    if (dy)
      rowArea_->scroll(0, dy);
    else
      rowArea_->update(0, rect.y(), rowArea_->width(), rect.height());
  });
  connect(horizontalScrollBar(), &QScrollBar::valueChanged, headArea_,
          qOverload<>(&QWidget::update));
  connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { rowArea_->update(); });
  UpdateMargins();
}

void LabelledMemo::SetRowNames(const QStringList& names) {
  // Unchanged names skip the margin layout and repaint.
  if (names == rowNames_) return;
  rowNames_ = names;
  UpdateMargins();
  rowArea_->update();
}

void LabelledMemo::SetRowTips(const QStringList& tips) {
  rowTips_ = tips;
}

void LabelledMemo::SetColumnHeads(const QString& heads) {
  if (heads == columnHeads_) return;
  columnHeads_ = heads;
  UpdateMargins();
  headArea_->update();
}

void LabelledMemo::UpdateMargins() {
  const QFontMetrics names(rowArea_->font());
  int width = 0;
  for (const QString& name : rowNames_) width = std::max(width, names.horizontalAdvance(name));
  // Padding is added only when some name has width, so with no names there is no strip; a widest
  // name of 30 px gives a 40 px margin.
  if (width) width += 10;
  // Two pixels above and below the text line; PaintColumnHeads draws the baseline at ascent + 2.
  const int height = columnHeads_.isEmpty() ? 0 : fontMetrics().height() + 4;
  setViewportMargins(width, height, 0, 0);
  const QRect r = contentsRect();
  // The row strip starts below the head strip and the head strip right of the row strip, so the
  // top-left corner stays blank.
  rowArea_->setGeometry(r.left(), r.top() + height, width, r.height() - height);
  headArea_->setGeometry(r.left() + width, r.top(), r.width() - width, height);
}

void LabelledMemo::resizeEvent(QResizeEvent* event) {
  QPlainTextEdit::resizeEvent(event);
  UpdateMargins();
}

void LabelledMemo::PaintRowNames(QPaintEvent*) {
  QPainter painter(rowArea_);
  painter.fillRect(rowArea_->rect(), palette().color(QPalette::Window));
  painter.setPen(palette().color(QPalette::WindowText));
  QTextBlock block = firstVisibleBlock();
  const QPointF offset = contentOffset();
  while (block.isValid()) {
    const QRectF box = blockBoundingGeometry(block).translated(offset);
    // Blocks are laid out top to bottom, so the first one below the strip ends the loop.
    if (box.top() > rowArea_->height()) break;
    const int row = block.blockNumber();
    // Lines beyond the name list, and hidden blocks, get no name.
    if (row < rowNames_.size() && block.isVisible())
      painter.drawText(QRectF(4, box.top(), rowArea_->width() - 8, box.height()),
                       Qt::AlignLeft | Qt::AlignVCenter, rowNames_[row]);
    block = block.next();
  }
}

void LabelledMemo::PaintColumnHeads(QPaintEvent*) {
  QPainter painter(headArea_);
  painter.fillRect(headArea_->rect(), palette().color(QPalette::Window));
  painter.setPen(palette().color(QPalette::WindowText));
  painter.setFont(font());
  // The text starts at the document margin and moves left as the memo scrolls.
  const double x = document()->documentMargin() - horizontalScrollBar()->value();
  painter.drawText(QPointF(x, fontMetrics().ascent() + 2), columnHeads_);
}

bool LabelledMemo::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(event);
    // Returning true consumes every tooltip event, so only a row's own tip shows; a row without
    // one hides any tooltip already shown.
    const int row = cursorForPosition(help->pos()).blockNumber();
    if (row >= 0 && row < rowTips_.size() && !rowTips_[row].isEmpty())
      QToolTip::showText(help->globalPos(), rowTips_[row], viewport());
    else
      QToolTip::hideText();
    return true;
  }
  return QPlainTextEdit::viewportEvent(event);
}

}  // namespace gc
