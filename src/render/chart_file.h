#pragma once

#include <QRectF>
#include <QSize>
#include <QtGlobal>
#include <functional>
#include <string>

#include "report/chart_format.h"
#include "shell/error.h"

QT_BEGIN_NAMESPACE
class QChartView;
class QPainter;
QT_END_NAMESPACE

// Chart pictures as files: the format follows the file name's extension.
namespace gc {

// Draws the chart as shown at the view's size, on a white background, in the format of the
// extension of `path`: BMP (24 bits per pixel) and PNG as pixels, SVG and PDF (one page of the
// chart's size) as vector drawings; the picture's bytes, or why not: an extension that names no
// format or a chart that cannot be drawn.
Result<std::string> DrawChartPicture(QChartView& view, const std::string& path);

// Draws a picture of `size` pixels, made by `draw` on a painter into the given rectangle, as
// DrawChartPicture draws a chart: the format by the extension of `path`, `title` the title of
// an SVG or PDF.
Result<std::string> DrawPicture(QSize size, const std::string& title,
                                const std::function<void(QPainter&, const QRectF&)>& draw,
                                const std::string& path);

// Draws the chart so and writes it to `path` by the save rules: an existing file is replaced
// only once the picture is complete; why not, when it cannot.
Result<void> WriteChartFile(QChartView& view, const std::string& path);

}  // namespace gc
