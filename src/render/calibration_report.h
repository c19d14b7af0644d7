#pragma once

#include <string>

#include "shell/model.h"

// The calibration report: one A4 PDF per dispersion test, for the station, the network and the
// auditor. Text and tables are drawn with QPainter, the charts by the window's own chart scene
// from the model's chart data, all as vector graphics with the fonts embedded.
namespace gc {

// What the report says about itself.
struct ReportInfo {
  std::string version;  // the program's version
  std::string date;     // the report's date, e.g. "2026-12-14"
};

// This program's version and today's date.
ReportInfo CurrentReportInfo();

struct RunNotes;

// Draws the report of the model's last processing run:
// 1. the test, its settings, the quality of its figures, the fit in brief, the new calibration
//    (in the cubic mode the cubic and the constants file's economised quadratic) and the
//    absorption figures at ZERO + CalStep;
// 2. with an old calibration (an old constants or cubic file, or an old test): what was compared,
//    the differences per slit and for the ozone sum and total ozone, the joint test, the verdict
//    and a chart of the same differences;
// then the run's notes (the lines left unchecked and, given `notes`, the scans refused and the
// warnings); the four residual charts and the table of lines of each slit; the candidate cal
// steps with a chart of the ozone sum against the cal step; every stored scan as a small chart,
// twelve to a page.
// The PDF's bytes go to `pdf`. False, with the reason in `error`, when there is no processing run
// or a text of the window does not convert. Needs an application object (the offscreen platform
// serves).
bool RenderCalibrationReport(const Model& m, const ReportInfo& info, std::string* pdf,
                             std::string* error, const RunNotes* notes = nullptr);

// Renders the report and writes it to `path` by the save rules: complete or not at all, "-" is
// standard output. False, with the reason in `error`, when it cannot be drawn or written.
bool WriteCalibrationReport(const Model& m, const ReportInfo& info, const std::string& path,
                            std::string* error);

}  // namespace gc
