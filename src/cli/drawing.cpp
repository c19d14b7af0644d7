#include "cli/drawing.h"

namespace gc {

ReportRenderer DrawnReports(const BatchHooks& hooks, std::ostream& err) {
  return
      [&hooks, &err](const Model& m, const RunNotes& notes, std::string* pdf, std::string* error) {
        const DrawingEntries* drawing = hooks.drawing ? hooks.drawing(err) : nullptr;
        if (!drawing) {
          *error = "cannot draw the calibration report: the drawing layer is not available.";
          return false;
        }
        return drawing->calibrationReport(m, notes, pdf, error);
      };
}

}  // namespace gc
