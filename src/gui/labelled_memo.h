#pragma once

#include <QPlainTextEdit>
#include <QStringList>

namespace gc {

// A memo of result lines with names beside them: a column of row names at the left, one per line
// of text, a line of column heads above the text that scrolls sideways with it, and a tooltip
// per line. The text itself stays exactly as the handlers wrote it.
class LabelledMemo : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit LabelledMemo(QWidget* parent = nullptr);

  void SetRowNames(const QStringList& names);
  void SetRowTips(const QStringList& tips);
  // Column heads in the memo's own font, aligned with its characters; empty for none.
  void SetColumnHeads(const QString& heads);
  const QStringList& RowNames() const { return rowNames_; }
  const QString& ColumnHeads() const { return columnHeads_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool viewportEvent(QEvent* event) override;

 private:
  friend class MemoMargin;
  void UpdateMargins();
  void PaintRowNames(QPaintEvent* event);
  void PaintColumnHeads(QPaintEvent* event);

  QWidget* rowArea_;
  QWidget* headArea_;
  QStringList rowNames_;
  QStringList rowTips_;
  QString columnHeads_;
};

}  // namespace gc
