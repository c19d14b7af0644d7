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

bool DrawPicture(QSize size, const std::string& title, const Drawing& draw, const std::string& path,
                 std::string* picture, std::string* error) {
  const auto format = ChartFormatOf(path);
  if (!format) {
    if (error)
      *error =
          path + ": the chart's format follows the file name's extension: " + kChartFormatsText;
    return false;
  }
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
  if (bytes.isEmpty()) {
    if (error) *error = "cannot draw the chart for " + path;
    return false;
  }
  picture->assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  return true;
}

bool DrawChartPicture(QChartView& view, const std::string& path, std::string* picture,
                      std::string* error) {
  return DrawPicture(
      view.viewport()->size(), view.chart()->title().toStdString(),
      [&view](QPainter& painter, const QRectF& target) { DrawScene(view, painter, target); }, path,
      picture, error);
}

bool WriteChartFile(QChartView& view, const std::string& path, std::string* error) {
  std::string picture;
  if (!DrawChartPicture(view, path, &picture, error)) return false;
  try {
    WriteFile(path, picture, std::cout);
  } catch (const FileError& e) {
    if (error) *error = e.what();
    return false;
  }
  return true;
}

}  // namespace gc
