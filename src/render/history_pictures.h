#pragma once

#include <string>
#include <vector>

#include "render/calibration_report.h"
#include "report/history_page.h"

// The pictures and the report of instruments' histories.
namespace gc {

// One panel per instrument, from top to bottom: its ozone sums with their +-u bars on the left,
// its slits' wavelength changes on the right. Drawn as a picture in the format of the extension
// of `path`: its bytes, or why it cannot be drawn. Needs an application object (the offscreen
// platform serves).
Result<std::string> DrawHistoryPicture(const std::vector<HistoryPage>& pages,
                                       const std::string& path);

// The history report: an A4 PDF with a page per instrument (more where its table is long): the
// instrument's table as the command prints it, with the pairs' verdicts and the drift, then both
// charts: its bytes, or why it cannot be drawn.
Result<std::string> RenderHistoryReport(const std::vector<HistoryPage>& pages,
                                        const ReportInfo& info);

}  // namespace gc
