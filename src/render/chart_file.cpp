#include "render/chart_file.h"

#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <iostream>

#include "shell/text_file.h"

namespace gc {

namespace {

void DrawScene(QChartView& view, QPainter& painter, const QRectF& target) {
  view.chart()->layout()->activate();
  view.scene()->render(&painter, target, view.sceneRect(), Qt::KeepAspectRatio);
}

QByteArray Pixels(QChartView& view, const char* format) {
  QImage image(view.viewport()->size(), QImage::Format_RGB888);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    DrawScene(view, painter, QRectF(image.rect()));
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

QByteArray Svg(QChartView& view, const std::string& title) {
  const QSize size = view.viewport()->size();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(size);
  svg.setViewBox(QRect(QPoint(0, 0), size));
  svg.setTitle(QString::fromStdString(title));
  {
    QPainter painter(&svg);
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    DrawScene(view, painter, QRectF(QPointF(0, 0), QSizeF(size)));
  }
  return bytes;
}

// One page of the chart's size, one pixel of the view a point of the page.
QByteArray Pdf(QChartView& view, const std::string& title) {
  const QSize size = view.viewport()->size();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter pdf(&buffer);
    pdf.setTitle(QString::fromStdString(title));
    pdf.setCreator(QStringLiteral("gratingcal"));
    pdf.setPageSize(QPageSize(QSizeF(size), QPageSize::Point));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setResolution(72);
    QPainter painter(&pdf);
    DrawScene(view, painter, QRectF(QPointF(0, 0), QSizeF(size)));
  }
  return bytes;
}

}  // namespace

Result<std::string> DrawChartPicture(QChartView& view, const std::string& path) {
  const auto format = ChartFormatOf(path);
  if (!format)
    return Failure{path +
                   ": the chart's format follows the file name's extension: " + kChartFormatsText};
  const std::string title = view.chart()->title().toStdString();
  QByteArray bytes;
  switch (*format) {
    case ChartFormat::Bmp:
      bytes = Pixels(view, "BMP");
      break;
    case ChartFormat::Png:
      bytes = Pixels(view, "PNG");
      break;
    case ChartFormat::Svg:
      bytes = Svg(view, title);
      break;
    case ChartFormat::Pdf:
      bytes = Pdf(view, title);
      break;
  }
  if (bytes.isEmpty()) return Failure{"cannot draw the chart for " + path};
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

Result<void> WriteChartFile(QChartView& view, const std::string& path) {
  const Result<std::string> picture = DrawChartPicture(view, path);
  if (!picture) return Failure{picture.error()};
  try {
    WriteFile(path, *picture, std::cout);
  } catch (const Error& e) {
    return Failure{e.what()};
  }
  return {};
}

}  // namespace gc
