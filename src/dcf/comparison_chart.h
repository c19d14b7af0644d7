#pragma once

#include <functional>
#include <string>

#include "shell/error.h"
#include "shell/model.h"
#include "shell/operator.h"

// The comparison chart `Chart5` of two dispersion-constants files and its bitmap export.
namespace gc {

// Redraws `Chart5` from `dcf1` and `dcf2`: per slit and for the steps 0 to 10000 in steps of 100,
// the wavelength of the first file against the difference of the two files' wavelengths in steps
// of the first file's dispersion. Leaves the chart as it is while slit 1's constant term is zero
// in either file (until both files have been read).
void DrawDcfDifference(Model& m);

// `showSlit0`: shows or hides the series "Slit0" as the box now is; nothing is recomputed.
void showSlit0Click(Model& m);
// `extended`: fixes the wavelength axis maximum at 3630 Angstrom when the box is checked and at
// 3250 Angstrom when it is not; the minimum stays automatic.
void extendedClick(Model& m);

// The comparison chart of two files with slit 0 shown or hidden and the axis extended or not,
// as the operator would set it up on the chart's page; why not, when a file cannot be opened or
// the two files do not give a chart.
Result<void> PrepareComparison(Model& m, const std::string& dcf1Path, const std::string& dcf2Path,
                               bool slit0, bool extended);

// `BitBtn1`: prepares the chart's own save dialog: the browser's directory and "dcfdiff.png" at
// first, then the directory and name of the last picture saved; pictures of type PNG, SVG, PDF
// or BMP, overwriting confirmed. Returns the settings to show.
FileDialogSettings PrepareChartBitmapDialog(Model& m);

// Writes a chart as a picture file of the type its extension names; the window lends its
// renderer.
using ChartBitmapWriter = std::function<void(const Chart& chart, const std::string& path)>;

// `BitBtn1Click`: asks for the picture's path and writes `Chart5` there, replacing an existing
// file. Cancelling writes nothing.
void SaveChartBitmap(Model& m, Operator& op, const ChartBitmapWriter& write);

}  // namespace gc
