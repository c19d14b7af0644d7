#pragma once

#include <array>
#include <vector>

#include "gui/result_labels.h"
#include "shell/model.h"

QT_BEGIN_NAMESPACE
namespace Ui {
class MainWindow;
}
QT_END_NAMESPACE

namespace gc {

class LabelledMemo;

// The result pages below the charts: the memos of slits 0 to 5, Abs., Unc. and Fit, in columns
// of figures with names and units beside them.
class ResultPages {
 public:
  explicit ResultPages(Ui::MainWindow& ui);

  const std::array<LabelledMemo*, kSlitCount>& SlitMemos() const { return slitMemos_; }
  // What the run that is about to add a line to the Abs. memo is run with.
  void AddRun(const RunNote& note) { absNotes_.push_back(note); }
  // Names, tips and column heads beside the memos' lines.
  void ShowLabels(const Model& m);

 private:
  Ui::MainWindow& ui_;
  std::array<LabelledMemo*, kSlitCount> slitMemos_;
  std::vector<RunNote> absNotes_;  // one per line of the Abs. memo
};

}  // namespace gc
