#include "gui/result_pages.h"

#include <initializer_list>

#include "gui/labelled_memo.h"
#include "ui_main_window.h"

namespace gc {

ResultPages::ResultPages(Ui::MainWindow& ui)
    : ui_(ui), slitMemos_{ui.Slit0, ui.Slit1, ui.Slit2, ui.Slit3, ui.Slit4, ui.Slit5} {
  // The per-slit results are columns of figures.
  QFont memoFont(QStringLiteral("Courier New"));
  memoFont.setStyleHint(QFont::Monospace);
  memoFont.setFixedPitch(true);
  memoFont.setPointSize(9);
  for (QPlainTextEdit* memo :
       std::initializer_list<QPlainTextEdit*>{ui.Slit0, ui.Slit1, ui.Slit2, ui.Slit3, ui.Slit4,
                                              ui.Slit5, ui.Absorp, ui.Uncertainty, ui.Fit}) {
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setFrameShape(QFrame::NoFrame);
    if (memo != ui.Absorp && memo != ui.Fit) memo->setFont(memoFont);
  }
  for (LabelledMemo* memo : slitMemos_)
    memo->setPlaceholderText(QStringLiteral("This slit's lines appear after Process."));
  ui.Fit->setPlaceholderText(
      QStringLiteral("The slit-offset corrections appear after a Process with Cubic checked."));
  ui.Absorp->setPlaceholderText(
      QStringLiteral("Each complete Process adds a line: the slit wavelengths at ZERO + CalStep "
                     "and the absorption sums."));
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
  for (int slit = 0; slit < kSlitCount; ++slit) show(slitMemos_[slit], SlitMemoLabels(m, slit));
  show(ui_.Fit, FitMemoLabels(m));
  show(ui_.Absorp, AbsMemoLabels(absNotes_));
}

}  // namespace gc
