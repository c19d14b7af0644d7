#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "report/history_page.h"
#include "report/ozone_sum_point.h"
#include "shell/error.h"

// What the commands that draw need from the drawing layer. The layer (the window, the charts and
// the picture writers) lives in a module that the program loads only when a command draws, so
// that the batch commands start without the GUI libraries. This interface sits below both the
// batch commands and the drawing code, so that neither includes the other. A new drawing command
// is one more entry here and one more in the module.
namespace gc {

struct Model;
struct RunNotes;

struct DrawingEntries {
  // The window; returns the application's exit status.
  int (*window)(int argc, char** argv);
  // `gratingcal compare --out`: the chart of a model whose comparison is prepared, as a picture
  // in the format of the extension of `path`: its bytes, or why it cannot be drawn. The command
  // writes it.
  Result<std::string> (*compareChart)(Model& prepared, const std::string& path);
  // `gratingcal campaign --plot`: the ozone sum per test against its date, one series per
  // instrument, as a picture so, or why it cannot be drawn. The campaign writes it with its
  // tables.
  Result<std::string> (*ozoneSumPlot)(const std::vector<OzoneSumPoint>& points,
                                      const std::string& path);
  // `process --pdf`, `campaign --pdf-dir`: the calibration report of a processed test with the
  // run's refused scans and warnings: its PDF's bytes, or why it cannot be drawn.
  Result<std::string> (*calibrationReport)(const Model& m, const RunNotes& notes);
  // Keeps the drawing layer's application object for as long as the returned handle lives, so
  // that a series of drawings (a campaign's reports) starts one instead of one each; a drawing
  // while no handle is held starts and ends its own. Taken and released on the thread that draws.
  std::shared_ptr<void> (*keepDrawing)();
  // `gratingcal history --plot`: one panel per instrument, its ozone sums and its wavelength
  // changes side by side, as a picture in the format of the extension of `path`, or why it
  // cannot be drawn. The command writes it with its tables.
  Result<std::string> (*historyPlot)(const std::vector<HistoryPage>& pages,
                                     const std::string& path);
  // `gratingcal history --pdf`: the history report, a page per instrument with its table and
  // both charts: its PDF's bytes, or why it cannot be drawn.
  Result<std::string> (*historyReport)(const std::vector<HistoryPage>& pages);
};

// The name of the module's one exported function, which returns its entries.
inline constexpr const char* kDrawingEntriesSymbol = "gratingcal_drawing_entries";
using DrawingEntriesFunction = const DrawingEntries* (*)();

}  // namespace gc
