#pragma once

#include <QString>
#include <QtGlobal>

#include "shell/model.h"

QT_BEGIN_NAMESPACE
class QPrinter;
QT_END_NAMESPACE

namespace gc {

// The scan chart made ready for paper: large title and axis labels, no grid lines.
void PrepareGraphForPrint(Chart& graph);
// Grid lines shown again, title and axis labels back to their screen size.
void RestoreGraphAfterPrint(Chart& graph);

// The line at the top of every printed page: instrument, folder, date, the mode of the last
// Process and the page number.
QString PrintHeader(const Model& m, int page, int pages);

// Prints the checked scans of line slots 1 to 9, slot by slot and within a slot slit by slit,
// twelve to an A4 page (three across, four down) under the page header, over as many pages as
// they need, so that every text is at least 7 points on paper. Each scan is drawn into the
// model's Graph first, so the chart shows the last scan printed afterwards. Returns the number
// of pages.
int PrintCheckedScans(Model& m, QPrinter& printer);

}  // namespace gc
