#pragma once

#include <QtGlobal>
#include <string>

#include "report/chart_format.h"
#include "shell/error.h"

QT_BEGIN_NAMESPACE
class QChartView;
QT_END_NAMESPACE

// Chart pictures as files: the format follows the file name's extension.
namespace gc {

// Draws the chart as shown at the view's size, on a white background, in the format of the
// extension of `path`: BMP (24 bits per pixel) and PNG as pixels, SVG and PDF (one page of the
// chart's size) as vector drawings; the picture's bytes, or why not: an extension that names no
// format or a chart that cannot be drawn.
Result<std::string> DrawChartPicture(QChartView& view, const std::string& path);

// Draws the chart so and writes it to `path` by the save rules: an existing file is replaced
// only once the picture is complete; why not, when it cannot.
Result<void> WriteChartFile(QChartView& view, const std::string& path);

}  // namespace gc
