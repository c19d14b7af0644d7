#pragma once

#include <QRectF>
#include <QString>

class QCustomPlot;
class QCPPainter;

namespace gc {

// Draws the plot at its own size into a rectangle of a painter, scaled to fit with its aspect
// kept and centred.
void DrawChart(QCustomPlot& plot, QCPPainter& painter, const QRectF& target);

// Writes the plot at its size as a picture of the type the path's extension names, through the
// rendering layer's chart files (complete or not at all). False, with the reason in `error`, for
// another extension or a file that cannot be written.
bool WriteChartPicture(QCustomPlot& plot, const QString& path, QString* error);

}  // namespace gc
