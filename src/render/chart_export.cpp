#include "render/chart_export.h"

#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QPainter>

#include "render/chart_file.h"

namespace gc {

void LayOutOffscreen(QChartView& view, QSize size) {
  view.setAttribute(Qt::WA_DontShowOnScreen);
  view.resize(size);
  if (!view.isVisible()) view.show();
  view.chart()->layout()->activate();
}

void DrawChart(QChartView& view, QPainter& painter, const QRectF& target) {
  view.chart()->layout()->activate();
  view.scene()->render(&painter, target, view.sceneRect(), Qt::KeepAspectRatio);
}

bool WriteChartPicture(QChartView& view, const QString& path, QString* error) {
  std::string why;
  const bool ok = WriteChartFile(view, path.toStdString(), &why);
  if (!ok && error) *error = QString::fromStdString(why);
  return ok;
}

}  // namespace gc
