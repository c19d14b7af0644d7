#include "cli/drawing.h"

#include <memory>

namespace gc {

ReportRenderer DrawnReports(const BatchHooks& hooks, std::ostream& err) {
  // The drawing layer's application object, taken with the first report and kept until the last
  // copy of the renderer goes: a campaign draws all its reports with one.
  auto kept = std::make_shared<std::shared_ptr<void>>();
  return [&hooks, &err, kept](const Model& m, const RunNotes& notes, std::string* pdf,
                              std::string* error) {
    const DrawingEntries* drawing = hooks.drawing ? hooks.drawing(err) : nullptr;
    if (!drawing) {
      *error = "cannot draw the calibration report: the drawing layer is not available.";
      return false;
    }
    if (!*kept) *kept = drawing->keepDrawing();
    return drawing->calibrationReport(m, notes, pdf, error);
  };
}

}  // namespace gc
