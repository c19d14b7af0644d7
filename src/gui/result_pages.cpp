/*
 * Turns the memos of the result pages into tables, keeping each memo as the hidden holder of the
 * text the handlers write. The constructor styles the nine memos and replaces each slit memo, Abs.
 * and Fit with a page holding a ResultTable. ShowLabels then builds labels and tables from the
 * model on each render and hands each table its memo's text for copying. Abs. rows are described
 * by RunNotes that come in through AddRun and are trimmed here when the memo has fewer lines.
 */
#include "gui/result_pages.h"

#include <QVBoxLayout>
#include <initializer_list>

#include "gui/labelled_memo.h"
#include "gui/result_table.h"
#include "ui_main_window.h"

namespace gc {

namespace {

// Puts a table in the memo's place on its page; the memo stays, hidden, as the holder of the
// text.
ResultTable* TableInPlaceOf(QTabWidget& pages, LabelledMemo* memo, const QString& placeholder) {
  // The tab's label, its tip and the current page are read before the tab is removed and restored
  // after the new page is inserted, so the swap leaves the tab bar looking and selected as before.
  const int index = pages.indexOf(memo);
  const int current = pages.currentIndex();
  const QString label = pages.tabText(index);
  const QString tip = pages.tabToolTip(index);
  pages.removeTab(index);
  auto* page = new QWidget;
  page->setObjectName(memo->objectName() + QStringLiteral("Page"));
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* table = new ResultTable(page);
  table->setObjectName(memo->objectName() + QStringLiteral("Table"));
  table->SetPlaceholder(placeholder);
  layout->addWidget(table);
  // Adding the memo to the new page's layout reparents it there; hidden, it keeps the text and
  // stays reachable by its object name.
  layout->addWidget(memo);
  memo->hide();
  pages.insertTab(index, page, label);
  pages.setTabToolTip(index, tip);
  pages.setCurrentIndex(current);
  return table;
}

}  // namespace

ResultPages::ResultPages(Ui::MainWindow& ui)
    : ui_(ui), slitMemos_{ui.Slit0, ui.Slit1, ui.Slit2, ui.Slit3, ui.Slit4, ui.Slit5} {
  // The uncertainty text is columns of figures.
  QFont memoFont(QStringLiteral("Courier New"));
  memoFont.setStyleHint(QFont::Monospace);
  memoFont.setFixedPitch(true);
  memoFont.setPointSize(9);
  // The Unc. memo gets the same styling but no table, so it stays visible as text.
  for (QPlainTextEdit* memo :
       std::initializer_list<QPlainTextEdit*>{ui.Slit0, ui.Slit1, ui.Slit2, ui.Slit3, ui.Slit4,
                                              ui.Slit5, ui.Absorp, ui.Uncertainty, ui.Fit}) {
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setFrameShape(QFrame::NoFrame);
    memo->setFont(memoFont);
  }
  for (int slit = 0; slit < kSlitCount; ++slit)
    tables_[slit] = TableInPlaceOf(*ui.PageControl1, slitMemos_[slit],
                                   QStringLiteral("This slit's lines appear after Process."));
  // Abs. takes index kSlitCount and Fit the one after it, the order Tables() documents.
  tables_[kSlitCount] = TableInPlaceOf(
      *ui.PageControl1, ui.Absorp,
      QStringLiteral("Each complete Process adds a row: the slit wavelengths at ZERO + Cal step "
                     "and the absorption sums."));
  tables_[kSlitCount + 1] = TableInPlaceOf(
      *ui.PageControl1, ui.Fit,
      QStringLiteral("The slit-offset corrections appear after a Process with Cubic checked."));
}

void ResultPages::ShowLabels(const Model& m) {
  // The Abs. memo gains a line per complete run and loses them all on Clear.
  if (m.controls.Absorp.lines.size() < absNotes_.size())
    absNotes_.resize(m.controls.Absorp.lines.size());
  auto show = [](LabelledMemo* memo, const MemoLabels& labels) {
    memo->SetRowNames(labels.rows);
    memo->SetRowTips(labels.tips);
    memo->SetColumnHeads(labels.heads);
  };
  for (int slit = 0; slit < kSlitCount; ++slit) {
    show(slitMemos_[slit], SlitMemoLabels(m, slit));
    // Each table also receives its memo's current text, which its context menu copies.
    tables_[slit]->Show(SlitTable(m, slit), slitMemos_[slit]->toPlainText());
  }
  show(ui_.Fit, FitMemoLabels(m));
  tables_[kSlitCount + 1]->Show(FitTable(m), ui_.Fit->toPlainText());
  // The Abs. labels are built from the notes just trimmed, so no row names a run whose line is
  // gone.
  show(ui_.Absorp, AbsMemoLabels(absNotes_));
  tables_[kSlitCount]->Show(AbsTable(m, absNotes_), ui_.Absorp->toPlainText());
}

}  // namespace gc
