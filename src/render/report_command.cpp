/*
 * Handles the window's report command. It builds the save dialog's settings from the model, asks
 * the operator for a path, writes the calibration report there and turns a failure into a warning.
 */
#include "render/report_command.h"

#include <string>

#include "render/calibration_report.h"

namespace gc {

FileDialogSettings ReportDialogSettings(const Model& m) {
  FileDialogSettings s;
  s.title = "Save the calibration report";
  s.fileName = "report" + m.instrumentNumber + ".pdf";
  s.initialDirectory = m.controls.Files.directory;
  s.defaultExtension = "pdf";
  s.filterDescription = "PDF documents";
  s.filterMask = "*.pdf";
  s.confirmOverwrite = true;
  return s;
}

std::optional<std::string> ReportClick(const Model& m, Operator& op) {
  const auto path = op.ChooseSaveFile(ReportDialogSettings(m));
  if (!path) return std::nullopt;
  // The report info is taken at the moment of the click.
  const Result<void> written = WriteCalibrationReport(m, CurrentReportInfo(), *path);
  if (written) return path;
  op.Warning(written.error());
  return std::nullopt;
}

}  // namespace gc
