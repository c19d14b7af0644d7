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

using Drawing = std::function<void(QPainter&, const QRectF&)>;

QByteArray Pixels(QSize size, const Drawing& draw, const char* format) {
  QImage image(size, QImage::Format_RGB888);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    draw(painter, QRectF(image.rect()));
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

QByteArray Svg(QSize size, const Drawing& draw, const std::string& title) {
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
    draw(painter, QRectF(QPointF(0, 0), QSizeF(size)));
  }
  return bytes;
}

// One page of the picture's size, one pixel a point of the page.
QByteArray Pdf(QSize size, const Drawing& draw, const std::string& title) {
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
    draw(painter, QRectF(QPointF(0, 0), QSizeF(size)));
  }
  return bytes;
}

}  // namespace

Result<std::string> DrawPicture(QSize size, const std::string& title, const Drawing& draw,
                                const std::string& path) {
  const auto format = ChartFormatOf(path);
  if (!format)
    return Failure{path +
                   ": the chart's format follows the file name's extension: " + kChartFormatsText};
  QByteArray bytes;
  switch (*format) {
    case ChartFormat::Bmp:
      bytes = Pixels(size, draw, "BMP");
      break;
    case ChartFormat::Png:
      bytes = Pixels(size, draw, "PNG");
      break;
    case ChartFormat::Svg:
      bytes = Svg(size, draw, title);
      break;
    case ChartFormat::Pdf:
      bytes = Pdf(size, draw, title);
      break;
  }
  if (bytes.isEmpty()) return Failure{"cannot draw the chart for " + path};
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

Result<std::string> DrawChartPicture(QChartView& view, const std::string& path) {
  return DrawPicture(
      view.viewport()->size(), view.chart()->title().toStdString(),
      [&view](QPainter& painter, const QRectF& target) { DrawScene(view, painter, target); }, path);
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
