/*
 * Writes a ChartView's scene to a picture file whose format follows the file name's suffix.
 * LayOutOffscreen gives a view that never appears on screen a laid-out chart of the wanted size,
 * which the writers then render. DrawChart activates the chart layout again and renders the view's
 * scene rectangle into any painter, scaled to the target with its aspect ratio kept. Every writer
 * starts from the viewport's size; bitmaps and SVG are filled white first.
 */
#include "gui/chart_export.h"

#include <QChart>
#include <QFileInfo>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include "gui/chart_view.h"

namespace gc {

void LayOutOffscreen(ChartView& view, QSize size) {
  // With WA_DontShowOnScreen, show() lays the widget out without putting a window on screen; show
  // is called only while the view is not yet visible.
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
  // The BMP is drawn in 24-bit RGB888, while PNG uses RGB32.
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

bool WriteChartPicture(ChartView& view, const QString& path, QString* error) {
  const QString type = QFileInfo(path).suffix().toLower();
  const QSize size = view.viewport()->size();
  const QRectF target(QPointF(0, 0), QSizeF(size));
  bool ok = false;
  if (type == QLatin1String("bmp")) {
    ok = WriteChartBitmap(view, path);
  } else if (type == QLatin1String("png")) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      QPainter painter(&image);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.setRenderHint(QPainter::TextAntialiasing);
      DrawChart(view, painter, target);
    }
    ok = image.save(path, "PNG");
  } else if (type == QLatin1String("svg")) {
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setTitle(view.chart()->title());
    QPainter painter;
    if (painter.begin(&svg)) {
      painter.fillRect(target, Qt::white);
      DrawChart(view, painter, target);
      ok = painter.end();
    }
  } else if (type == QLatin1String("pdf")) {
    QPdfWriter pdf(path);
    pdf.setResolution(96);
    // The page size in points is the pixel size times 72/96, so at 96 dpi one device pixel matches
    // one view pixel: a 960 x 720 view gives a 720 x 540 point page.
    pdf.setPageLayout(QPageLayout(QPageSize(QSizeF(size) * 72.0 / 96.0, QPageSize::Point),
                                  QPageLayout::Portrait, QMarginsF()));
    QPainter painter;
    if (painter.begin(&pdf)) {
      DrawChart(view, painter, QRectF(QPointF(0, 0), QSizeF(pdf.width(), pdf.height())));
      ok = painter.end();
    }
  } else {
    // An unknown suffix returns at once with its own message; the general message below covers
    // only a known format whose writing failed.
    if (error)
      *error = QStringLiteral("Cannot save %1: name a .png, .svg, .pdf or .bmp file.").arg(path);
    return false;
  }
  if (!ok && error) *error = QStringLiteral("The chart could not be written to %1.").arg(path);
  return ok;
}

}  // namespace gc
