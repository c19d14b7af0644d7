/*
 * Turns a drawing callback into the bytes of a BMP, PNG, SVG or PDF picture chosen by the path's
 * extension. DrawPicture checks the extension and the build's support before drawing anything,
 * then hands the work to Pixels, Svg or Pdf, each of which paints into an in-memory buffer.
 * DrawChartPicture supplies DrawChart as the callback and the plot's title text. WriteChartFile
 * passes the finished bytes to WriteFile, so a file is written only from a complete picture.
 */
#include "render/chart_file.h"

#include <qcustomplot.h>
#include <QBuffer>
#include <QImage>
#include <QPageSize>
#include <QPdfWriter>
#include <iostream>
#ifdef GRATINGCAL_SVG
#include <QSvgGenerator>
#endif

#include "render/chart_export.h"
#include "shell/text_file.h"

namespace gc {

namespace {

using Drawing = std::function<void(QCPPainter&, const QRectF&)>;

QByteArray Pixels(QSize size, const Drawing& draw, const char* format) {
  QImage image(size, QImage::Format_RGB888);
  // RGB888 has no alpha channel, so any area the drawing leaves untouched stays white.
  image.fill(Qt::white);
  {
    QCPPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    draw(painter, QRectF(image.rect()));
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // The result of save is not checked; when an encoding writes nothing, the bytes stay empty and
  // DrawPicture reports that.
  image.save(&buffer, format);
  return bytes;
}

#ifdef GRATINGCAL_SVG
QByteArray Svg(QSize size, const Drawing& draw, const std::string& title) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(size);
  // With the view box equal to the size, one SVG unit is one pixel of the plot.
  svg.setViewBox(QRect(QPoint(0, 0), size));
  svg.setTitle(QString::fromStdString(title));
  {
    QCPPainter painter(&svg);
    // Vectorized without caching, the plot is drawn as paths and text rather than as cached
    // pixmaps.
    painter.setModes(QCPPainter::pmVectorized | QCPPainter::pmNoCaching);
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    draw(painter, QRectF(QPointF(0, 0), QSizeF(size)));
  }
  return bytes;
}
#endif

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
    // At 72 dpi on a page measured in points, one device pixel is one point, so a rectangle of
    // `size` pixels fills the page exactly.
    pdf.setResolution(72);
    QCPPainter painter(&pdf);
    painter.setModes(QCPPainter::pmVectorized | QCPPainter::pmNoCaching);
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
  // A format this build cannot write is refused here, before any drawing is done.
  if (const auto refused = FormatNotInThisBuild(path)) return Failure{path + ": " + *refused};
  QByteArray bytes;
  switch (*format) {
    case ChartFormat::Bmp:
      bytes = Pixels(size, draw, "BMP");
      break;
    case ChartFormat::Png:
      bytes = Pixels(size, draw, "PNG");
      break;
    case ChartFormat::Svg:
#ifdef GRATINGCAL_SVG
      bytes = Svg(size, draw, title);
#endif
      break;
    case ChartFormat::Pdf:
      bytes = Pdf(size, draw, title);
      break;
  }
  if (bytes.isEmpty()) return Failure{"cannot draw the chart for " + path};
  // The length is given explicitly, so any zero bytes in the binary picture are kept.
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

Result<std::string> DrawChartPicture(QCustomPlot& plot, const std::string& path) {
  // The title of the picture's document: the plot's title element's text, if it has one.
  QString title;
  // If several text elements exist, the last one wins; with none, the title is empty.
  for (int i = 0; i < plot.plotLayout()->elementCount(); ++i)
    if (auto* text = qobject_cast<QCPTextElement*>(plot.plotLayout()->elementAt(i)))
      title = text->text();
  return DrawPicture(
      plot.size(), title.toStdString(),
      [&plot](QCPPainter& painter, const QRectF& target) { DrawChart(plot, painter, target); },
      path);
}

Result<void> WriteChartFile(QCustomPlot& plot, const std::string& path) {
  const Result<std::string> picture = DrawChartPicture(plot, path);
  if (!picture) return Failure{picture.error()};
  try {
    WriteFile(path, *picture, std::cout);
  } catch (const Error& e) {
    return Failure{e.what()};
  }
  return {};
}

}  // namespace gc
