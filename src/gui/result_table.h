#pragma once

#include <QString>
#include <QTableWidget>

#include "gui/result_tables.h"

namespace gc {

// A result memo shown as a read-only table: figures right-aligned in columns, the heads with
// their units, a tip per row or column. Ctrl+C copies the selected cells as tab-separated text;
// the context menu also copies the whole table with its heads, or the memo's own text, as the
// batch command prints it.
class ResultTable : public QTableWidget {
  Q_OBJECT

 public:
  explicit ResultTable(QWidget* parent = nullptr);

  // Shows the table; nothing is redrawn when it is what is shown already.
  void Show(const TableContent& content, const QString& memoText);
  const TableContent& Content() const { return content_; }
  // Said in the empty table.
  void SetPlaceholder(const QString& text) { placeholder_ = text; }
  // The selected cells as tab-separated lines; with `heads`, the whole table with its heads.
  QString CopiedText(bool whole) const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  TableContent content_;
  QString memoText_;
  QString placeholder_;
  bool shown_ = false;
};

}  // namespace gc
