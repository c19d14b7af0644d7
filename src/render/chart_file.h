#pragma once

#include <QRectF>
#include <QSize>
#include <QtGlobal>
#include <functional>
#include <string>

#include "report/chart_format.h"
#include "shell/error.h"

class QCustomPlot;
class QCPPainter;

// Chart pictures as files: the format follows the file name's extension.
namespace gc {

// Draws the plot as shown at its size, on a white background, in the format of the extension of
// `path`: BMP (24 bits per pixel) and PNG as pixels, SVG and PDF (one page of the chart's size)
// as vector drawings; the picture's bytes, or why not: an extension that names no format, SVG in
// a build without Qt's SVG module (refused before anything is drawn) or a chart that cannot be
// drawn.
Result<std::string> DrawChartPicture(QCustomPlot& plot, const std::string& path);

// Draws a picture of `size` pixels, made by `draw` on a painter into the given rectangle, as
// DrawChartPicture draws a chart: the format by the extension of `path`, `title` the title of
// an SVG or PDF.
Result<std::string> DrawPicture(QSize size, const std::string& title,
                                const std::function<void(QCPPainter&, const QRectF&)>& draw,
                                const std::string& path);

// Draws the chart so and writes it to `path` by the save rules: an existing file is replaced
// only once the picture is complete; why not, when it cannot.
Result<void> WriteChartFile(QCustomPlot& plot, const std::string& path);

}  // namespace gc
