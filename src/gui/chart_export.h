#pragma once

#include <QSize>
#include <QString>

QT_BEGIN_NAMESPACE
class QPainter;
class QRectF;
QT_END_NAMESPACE

namespace gc {

class ChartView;

// Gives a chart view that is never shown on screen its size and lays its chart out, so that it
// can be drawn onto a page or into a bitmap.
void LayOutOffscreen(ChartView& view, QSize size);

// Draws the chart alone (without widgets placed on it) into a rectangle of a painter.
void DrawChart(ChartView& view, QPainter& painter, const QRectF& target);

// Writes the chart as shown, on a white background, as a Windows bitmap with 24 bits per pixel.
// An existing file is replaced. False when the file cannot be written.
bool WriteChartBitmap(ChartView& view, const QString& path);

// Writes the chart at the view's size as a picture of the type the path's extension names: PNG
// or BMP pixels, an SVG drawing or a PDF page of the chart's size. False, with the reason in
// `error`, for another extension or a file that cannot be written.
bool WriteChartPicture(ChartView& view, const QString& path, QString* error);

}  // namespace gc
