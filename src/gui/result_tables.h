#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

#include "gui/result_labels.h"
#include "shell/model.h"

// The result memos as the window shows them: tables of figures with their units in the heads,
// split from the memo lines that the handlers write (and the batch command prints). Only the
// view changes; the memo texts stay as they are.
namespace gc {

struct TableContent {
  QStringList columnHeads;  // with the unit, on a second line
  QStringList columnTips;
  QStringList rowHeads;  // empty: no row heads
  QStringList rowTips;
  std::vector<QStringList> cells;  // a row of texts per table row
  int wordColumns = 0;             // the leading columns that hold words, not figures
  friend bool operator==(const TableContent&, const TableContent&) = default;
};

// The figures of one memo line: "%8.2f|" fields split at the bars (a step difference's " st."
// dropped, the unit being in the head), or fields separated by blanks.
QStringList MemoFigures(const std::string& line);

// A slit memo: a row per fitted line (named after its line slot), a column per memo line.
TableContent SlitTable(const Model& m, int slit);
// The Fit memo: a row per slit with its offset correction.
TableContent FitTable(const Model& m);
// The Abs. memo: a row per run with what it was run with and its nine figures.
TableContent AbsTable(const Model& m, const std::vector<RunNote>& notes);

}  // namespace gc
