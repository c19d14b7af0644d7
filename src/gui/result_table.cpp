/*
 * Shows a TableContent as a read-only, multi-select table and copies from it to the clipboard.
 * Show keeps the last content and rebuilds the items only when the content changes, but always
 * stores the memo text for the copy command. CopiedText serves both Ctrl+C and the context menu,
 * working from the stored content for the whole table and from the selection for cells. paintEvent
 * draws the placeholder while the table has no rows.
 */
#include "gui/result_table.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <algorithm>

namespace gc {

// Columns size to their text. Rows have a fixed height of the font's line height plus 4 pixels,
// for example 19 for a 15-pixel line.
ResultTable::ResultTable(QWidget* parent) : QTableWidget(parent) {
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setWordWrap(false);
  setAlternatingRowColors(true);
  setFocusPolicy(Qt::StrongFocus);
  horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
  horizontalHeader()->setHighlightSections(false);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  verticalHeader()->setHighlightSections(false);
}

// The memo text is stored before the early return, so the memo copy stays current even when the
// items are not rebuilt.
void ResultTable::Show(const TableContent& content, const QString& memoText) {
  memoText_ = memoText;
  // shown_ makes the first call build the table even when the content equals the
  // default-constructed one.
  if (shown_ && content == content_) return;
  shown_ = true;
  content_ = content;
  // clear() removes the items and header items but keeps the counts, which are then set from the
  // content.
  clear();
  const int columns = static_cast<int>(content.columnHeads.size());
  const int rows = static_cast<int>(content.cells.size());
  setColumnCount(columns);
  setRowCount(rows);
  for (int c = 0; c < columns; ++c) {
    auto* head = new QTableWidgetItem(content.columnHeads[c]);
    head->setToolTip(content.columnTips.value(c));
    setHorizontalHeaderItem(c, head);
  }
  // Row heads are shown only when the content has some. Each row then gets one, and rows past the
  // end of the list get an empty head, because value() returns an empty string for an index out of
  // range.
  verticalHeader()->setVisible(!content.rowHeads.isEmpty());
  for (int r = 0; r < rows; ++r) {
    if (!content.rowHeads.isEmpty()) {
      auto* head = new QTableWidgetItem(content.rowHeads.value(r));
      head->setToolTip(content.rowTips.value(r));
      setVerticalHeaderItem(r, head);
    }
    const QStringList& row = content.cells[static_cast<std::size_t>(r)];
    // A row shorter than the head count leaves its last cells without items, and a longer row is
    // cut at the column count.
    for (int c = 0; c < columns && c < row.size(); ++c) {
      auto* item = new QTableWidgetItem(row[c]);
      // The first wordColumns columns hold words and are left-aligned.
      const bool words = c < content.wordColumns;
      // The figures stand right-aligned with a margin, so that they never touch the grid lines.
      item->setTextAlignment((words ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
      // A cell shows its row's tip, or its column's tip when the row has none.
      QString tip = content.rowTips.value(r);
      if (tip.isEmpty()) tip = content.columnTips.value(c);
      item->setToolTip(tip);
      setItem(r, c, item);
    }
  }
}

QString ResultTable::CopiedText(bool whole) const {
  QString text;
  // The whole table comes from the stored content, not the widget. It is written as a head line,
  // with a leading empty field when rows have heads, and then one line per row.
  if (whole) {
    QStringList heads;
    if (!content_.rowHeads.isEmpty()) heads << QString();
    // Newlines inside heads become spaces so each head stays one field: "Cal\nstep" is copied as
    // "Cal step".
    for (QString head : content_.columnHeads) heads << head.replace(QLatin1Char('\n'), ' ');
    text += heads.join(QLatin1Char('\t')) + QLatin1Char('\n');
    for (std::size_t r = 0; r < content_.cells.size(); ++r) {
      QStringList row;
      if (!content_.rowHeads.isEmpty()) row << content_.rowHeads.value(static_cast<qsizetype>(r));
      row << content_.cells[r];
      text += row.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    return text;
  }
  // The bounding rectangle of the selection, a line per row.
  const QModelIndexList selected = selectionModel()->selectedIndexes();
  // With nothing selected the result is empty.
  if (selected.isEmpty()) return text;
  // The bounds start beyond any index so the first selected cell sets them.
  int top = rowCount(), bottom = -1, left = columnCount(), right = -1;
  for (const QModelIndex& index : selected) {
    top = std::min(top, index.row());
    bottom = std::max(bottom, index.row());
    left = std::min(left, index.column());
    right = std::max(right, index.column());
  }
  for (int r = top; r <= bottom; ++r) {
    QStringList row;
    for (int c = left; c <= right; ++c)
      row << (selectionModel()->isSelected(model()->index(r, c)) && item(r, c) ? item(r, c)->text()
                                                                               : QString());
    text += row.join(QLatin1Char('\t')) + QLatin1Char('\n');
  }
  return text;
}

void ResultTable::keyPressEvent(QKeyEvent* event) {
  // Ctrl+C copies the selection's rectangle and stops there; any other key goes on to the table.
  if (event->matches(QKeySequence::Copy)) {
    QApplication::clipboard()->setText(CopiedText(false));
    event->accept();
    return;
  }
  QTableWidget::keyPressEvent(event);
}

void ResultTable::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  QAction* cells = menu.addAction(QStringLiteral("Copy selected cells"));
  cells->setShortcut(QKeySequence::Copy);
  // Each entry is enabled only when it has something to copy: a selection, rows in the stored
  // content, or memo text.
  cells->setEnabled(selectionModel()->hasSelection());
  QAction* table = menu.addAction(QStringLiteral("Copy table with heads (tab-separated)"));
  QAction* memo = menu.addAction(QStringLiteral("Copy text as the batch output prints it"));
  table->setEnabled(!content_.cells.empty());
  memo->setEnabled(!memoText_.isEmpty());
  // A menu closed without a choice returns null, which matches no entry, so nothing is copied.
  QAction* chosen = menu.exec(event->globalPos());
  if (chosen == cells) QApplication::clipboard()->setText(CopiedText(false));
  if (chosen == table) QApplication::clipboard()->setText(CopiedText(true));
  if (chosen == memo) QApplication::clipboard()->setText(memoText_);
}

void ResultTable::paintEvent(QPaintEvent* event) {
  QTableWidget::paintEvent(event);
  // The placeholder is drawn over the viewport after the base paint, only while there are no rows.
  // It is inset 8 pixels at the sides and 6 at top and bottom, and wrapped at words.
  if (rowCount() > 0 || placeholder_.isEmpty()) return;
  QPainter painter(viewport());
  painter.setPen(palette().color(QPalette::PlaceholderText));
  painter.drawText(viewport()->rect().adjusted(8, 6, -8, -6),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, placeholder_);
}

}  // namespace gc
