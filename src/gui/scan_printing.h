#pragma once

#include <QtGlobal>

#include "shell/model.h"

QT_BEGIN_NAMESPACE
class QPrinter;
QT_END_NAMESPACE

namespace gc {

// The scan chart made ready for paper: large title and step labels, no grid lines.
void PrepareGraphForPrint(Chart& graph);
// Grid lines shown again, title and step labels back to their screen size.
void RestoreGraphAfterPrint(Chart& graph);

// Prints the checked scans of line slots 1 to 9 on one page: slit s in column s of six, slot k
// in row k of eleven. Each scan is drawn into the model's Graph first, so the chart shows the
// last scan printed afterwards.
void PrintCheckedScans(Model& m, QPrinter& printer);

}  // namespace gc
