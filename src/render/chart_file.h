#pragma once

#include <QRectF>
#include <QSize>
#include <QtGlobal>
#include <functional>
#include <string>

#include "report/chart_format.h"

QT_BEGIN_NAMESPACE
class QChartView;
class QPainter;
QT_END_NAMESPACE

// Chart pictures as files: the format follows the file name's extension.
namespace gc {

// Draws the chart as shown at the view's size, on a white background, in the format of the
// extension of `path`: BMP (24 bits per pixel) and PNG as pixels, SVG and PDF (one page of the
// chart's size) as vector drawings; the picture's bytes go to `picture`. False, with the reason
// in `error`, for an extension that names no format or a chart that cannot be drawn.
bool DrawChartPicture(QChartView& view, const std::string& path, std::string* picture,
                      std::string* error);

// Draws a picture of `size` pixels, made by `draw` on a painter into the given rectangle, as
// DrawChartPicture draws a chart: the format by the extension of `path`, `title` the title of
// an SVG or PDF.
bool DrawPicture(QSize size, const std::string& title,
                 const std::function<void(QPainter&, const QRectF&)>& draw, const std::string& path,
                 std::string* picture, std::string* error);

// Draws the chart so and writes it to `path` by the save rules: an existing file is replaced
// only once the picture is complete. False, with the reason in `error`, when it cannot.
bool WriteChartFile(QChartView& view, const std::string& path, std::string* error);

}  // namespace gc
