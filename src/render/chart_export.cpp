/*
 * Draws a plot into any rectangle of a painter, and writes a plot as a picture file by handing the
 * path to WriteChartFile and turning its failure into a QString.
 */
#include "render/chart_export.h"

#include <qcustomplot.h>
#include <algorithm>

#include "render/chart_file.h"

namespace gc {

void DrawChart(QCustomPlot& plot, QCPPainter& painter, const QRectF& target) {
  const QSize canvas = plot.size();
  if (canvas.isEmpty() || target.isEmpty()) return;
  // With an 800×600 canvas and a 400×400 target, the scale is min(0.5, 0.667) = 0.5, so the
  // drawing is 400×300 and is moved 50 down to be centred.
  const double scale = std::min(target.width() / canvas.width(), target.height() / canvas.height());
  const QSizeF drawn = QSizeF(canvas) * scale;
  painter.save();
  painter.translate(target.left() + (target.width() - drawn.width()) / 2,
                    target.top() + (target.height() - drawn.height()) / 2);
  painter.scale(scale, scale);
  // The clip is in the plot's own coordinates after scaling, and it is intersected with any clip
  // the caller set.
  painter.setClipRect(QRectF(QPointF(0, 0), QSizeF(canvas)), Qt::IntersectClip);
  plot.toPainter(&painter, canvas.width(), canvas.height());
  painter.restore();
}

bool WriteChartPicture(QCustomPlot& plot, const QString& path, QString* error) {
  const Result<void> written = WriteChartFile(plot, path.toStdString());
  // With a null `error` the reason is dropped and only the false return remains.
  if (!written && error) *error = QString::fromStdString(written.error());
  return written.ok();
}

}  // namespace gc
