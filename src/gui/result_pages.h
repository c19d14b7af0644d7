#pragma once

#include <array>
#include <vector>

#include "gui/result_labels.h"
#include "shell/model.h"

QT_BEGIN_NAMESPACE
class QPlainTextEdit;
namespace Ui {
class MainWindow;
}
QT_END_NAMESPACE

namespace gc {

class LabelledMemo;
class ResultTable;

// The result pages below the charts. The memos of slits 0 to 5, Abs. and Fit hold the handlers'
// text and are shown as tables of figures with units and names; the Unc. memo is shown as text.
class ResultPages {
 public:
  explicit ResultPages(Ui::MainWindow& ui);

  const std::array<LabelledMemo*, kSlitCount>& SlitMemos() const { return slitMemos_; }
  // The tables that show the memos Slit0 to Slit5, Abs. and Fit, in that order.
  const std::array<ResultTable*, kSlitCount + 2>& Tables() const { return tables_; }
  // What the run that is about to add a line to the Abs. memo is run with.
  void AddRun(const RunNote& note) { absNotes_.push_back(note); }
  // Names, tips and column heads beside the memos' lines, and the tables.
  void ShowLabels(const Model& m);

 private:
  Ui::MainWindow& ui_;
  std::array<LabelledMemo*, kSlitCount> slitMemos_;
  std::array<ResultTable*, kSlitCount + 2> tables_{};
  std::vector<RunNote> absNotes_;  // one per line of the Abs. memo
};

}  // namespace gc
