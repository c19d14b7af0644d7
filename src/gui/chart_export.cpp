#include "gui/chart_export.h"

#include <QChart>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>

#include "gui/chart_view.h"

namespace gc {

void LayOutOffscreen(ChartView& view, QSize size) {
  view.setAttribute(Qt::WA_DontShowOnScreen);
  view.resize(size);
  if (!view.isVisible()) view.show();
  view.chart()->layout()->activate();
}

void DrawChart(ChartView& view, QPainter& painter, const QRectF& target) {
  view.chart()->layout()->activate();
  view.scene()->render(&painter, target, view.sceneRect(), Qt::KeepAspectRatio);
}

bool WriteChartBitmap(ChartView& view, const QString& path) {
  QImage image(view.viewport()->size(), QImage::Format_RGB888);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    DrawChart(view, painter, QRectF(image.rect()));
  }
  return image.save(path, "BMP");
}

}  // namespace gc
