#pragma once

#include <QSize>
#include <QString>

QT_BEGIN_NAMESPACE
class QChartView;
class QPainter;
class QRectF;
QT_END_NAMESPACE

namespace gc {

// Gives a chart view that is never shown on screen its size and lays its chart out, so that it
// can be drawn onto a page or into a bitmap.
void LayOutOffscreen(QChartView& view, QSize size);

// Draws the chart alone (without widgets placed on it) into a rectangle of a painter.
void DrawChart(QChartView& view, QPainter& painter, const QRectF& target);

// Writes the chart at the view's size as a picture of the type the path's extension names,
// through the rendering layer's chart files (complete or not at all). False, with the reason in
// `error`, for another extension or a file that cannot be written.
bool WriteChartPicture(QChartView& view, const QString& path, QString* error);

}  // namespace gc
