#include "render/chart_scene.h"

#include <qcustomplot.h>
#include <QFontMetricsF>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <limits>

#include "render/axis_scale.h"

namespace gc {

namespace {

QColor ToQColor(Rgb c) {
  return QColor(c.r, c.g, c.b);
}

// Labelled ticks every `interval` from a hair above zero (a tick summed up to zero then never
// prints as "-0.0"), with the design's number of unlabelled ticks between them.
class DesignTicker : public QCPAxisTickerFixed {
 public:
  DesignTicker(double interval, int minorTicks) : minorTicks_(minorTicks) {
    setTickStep(interval);
    setScaleStrategy(ssNone);
    setTickOrigin(interval * 1e-9);
  }

 protected:
  int getSubTickCount(double) override { return minorTicks_; }

 private:
  int minorTicks_;
};

// Labelled ticks on `axis` for its scale, the interval widened until the labels fit in `length`
// pixels.
void SetTicks(QCPAxis* axis, const Axis& a, const AxisScale& scale, bool horizontal,
              double length) {
  const QFontMetricsF metrics(axis->tickLabelFont());
  const double labelSpan =
      horizontal
          ? std::max(metrics.horizontalAdvance(QString::number(scale.lo, 'f', scale.decimals)),
                     metrics.horizontalAdvance(QString::number(scale.hi, 'f', scale.decimals))) +
                metrics.averageCharWidth() * 2
          : metrics.height() * 1.6;
  const double interval =
      ThinnedInterval(scale, std::max(2.0, std::floor(length / std::max(1.0, labelSpan))));
  axis->setTicker(QSharedPointer<QCPAxisTicker>(new DesignTicker(interval, a.minorTicks)));
  axis->setSubTicks(a.minorTicks > 0);
  axis->setNumberFormat(QStringLiteral("f"));
  axis->setNumberPrecision(scale.decimals);
}

// Sets up one axis: its range from the extent of the data (padded by a fraction of it) unless
// an end is fixed, and its labelled ticks.
template <typename Extent>
void ApplyAxis(QCPAxis* axis, const Axis& a, Extent extent, double padFraction, bool used,
               bool horizontal, double length) {
  axis->setLabel(QString::fromStdString(a.title));
  // An axis that no series draws against is not shown.
  axis->setVisible(a.visible && used);
  axis->grid()->setVisible(a.grid);
  axis->grid()->setSubGridVisible(false);
  const QFont font = FontInPixels(axis->tickLabelFont(), a.labelFontSize, *axis->parentPlot());
  if (font != axis->tickLabelFont()) axis->setTickLabelFont(font);
  const AxisScale scale = ScaleAxis(a, extent.lo, extent.hi, padFraction);
  axis->setRange(scale.lo, scale.hi);
  SetTicks(axis, a, scale, horizontal, length);
}

// The legend between the title and the plot while it has entries; out of the layout otherwise,
// so that it takes no room.
void PlaceLegend(QCustomPlot* plot, bool shown) {
  QCPLayoutGrid* grid = plot->plotLayout();
  const bool placed = plot->legend->layout() != nullptr;
  if (shown && !placed) {
    grid->insertRow(1);
    grid->addElement(1, 0, plot->legend);
    grid->setRowStretchFactor(1, 0.001);
  } else if (!shown && placed) {
    grid->take(plot->legend);
    grid->simplify();
  }
  plot->legend->setVisible(shown);
}

// The legend's entries in as many columns as fit the view's width, in rows below each other.
void WrapLegend(QCPLegend* legend, int width) {
  int widest = 1;
  for (int i = 0; i < legend->itemCount(); ++i)
    if (const QCPAbstractLegendItem* item = legend->item(i))  // null for an empty cell
      widest = std::max(widest, item->minimumOuterSizeHint().width());
  const int columns = std::max(1, (width - 16) / (widest + legend->columnSpacing()));
  if (legend->wrap() != columns) {
    legend->setWrap(columns);
    legend->setFillOrder(QCPLegend::foColumnsFirst, true);
  }
}

}  // namespace

QFont FontInPixels(QFont font, double points, const QPaintDevice& canvas) {
  font.setPixelSize(
      std::max(1, static_cast<int>(std::lround(points * canvas.logicalDpiY() / 72.0))));
  return font;
}

void SizeFontsInPixels(QCustomPlot& plot) {
  const auto convert = [&plot](const QFont& font) {
    if (font.pointSizeF() <= 0) return font;  // in pixels already
    return FontInPixels(font, font.pointSizeF(), plot);
  };
  plot.setFont(convert(plot.font()));
  for (QCPAxisRect* rect : plot.axisRects())
    for (QCPAxis* axis : rect->axes()) {
      axis->setLabelFont(convert(axis->labelFont()));
      axis->setTickLabelFont(convert(axis->tickLabelFont()));
    }
  plot.legend->setFont(convert(plot.legend->font()));
  for (int i = 0; i < plot.plotLayout()->elementCount(); ++i)
    if (auto* text = qobject_cast<QCPTextElement*>(plot.plotLayout()->elementAt(i)))
      text->setFont(convert(text->font()));
}

ChartScene::ChartScene(QCustomPlot* plot) : plot_(plot) {
  // Numbers on the axes are written as in the files, with a decimal point.
  plot->setLocale(QLocale::c());
  plot->setBackground(Qt::white);
  plot->plotLayout()->setMargins(QMargins(4, 4, 4, 4));
  plot->plotLayout()->setRowSpacing(0);
  plot->plotLayout()->insertRow(0);
  plotFontSize_ = plot->font().pointSizeF() > 0 ? plot->font().pointSizeF() : 9;
  title_ = new QCPTextElement(plot, QString(), plot->font());
  plot->plotLayout()->addElement(0, 0, title_);
  plot->plotLayout()->setRowStretchFactor(0, 0.001);
  plot->axisRect()->insetLayout()->take(plot->legend);
  plot->legend->setFillOrder(QCPLegend::foColumnsFirst);
  plot->legend->setBorderPen(Qt::NoPen);
  plot->legend->setMargins(QMargins(4, 0, 4, 2));
  SizeFontsInPixels(*plot);
  plot->legend->setFont(FontInPixels(plot->legend->font(), 7, *plot));
  PlaceLegend(plot, false);
  plot->axisRect()->setRangeZoomAxes({plot->xAxis}, {plot->yAxis, plot->yAxis2});
  QObject::connect(plot, &QCustomPlot::afterLayout, plot, [this] {
    // A title made smaller needs a new layout on screen; pages and pictures draw it as it is.
    if (FitVerticalAxisTitles() && plot_->isVisible()) plot_->replot(QCustomPlot::rpQueuedReplot);
  });
}

void ChartScene::Build(const Chart& data) {
  for (const Series& s : data.series) {
    if (s.kind == SeriesKind::Arrow) {
      series_.push_back(nullptr);
      continue;
    }
    auto* curve = new QCPCurve(plot_->xAxis, s.rightAxis ? plot_->yAxis2 : plot_->yAxis);
    curve->setName(QString::fromStdString(s.title));
    curve->removeFromLegend();
    if (s.kind == SeriesKind::Point) curve->setLineStyle(QCPCurve::lsNone);
    series_.push_back(curve);
  }
  built_ = true;
}

void ChartScene::Draw(const Chart& data, QSize viewSize) {
  if (built_ && SameChart(shown_, data)) return;
  // The series of a chart are fixed by its design; a chart with other series is built anew.
  if (built_ && shown_.series.size() != data.series.size()) {
    plot_->clearPlottables();
    series_.clear();
    built_ = false;
  }
  if (!built_) Build(data);

  title_->setText(QString::fromStdString(data.title));
  QFont titleFont = FontInPixels(title_->font(), data.titleFontSize, *plot_);
  titleFont.setBold(false);
  title_->setFont(titleFont);
  title_->setVisible(!data.title.empty());

  Extent x, y, yRight;
  bool points = false;
  plot_->legend->clearItems();
  // The value axes scale to the points that lie within the bottom axis's fixed ends, if any.
  const double xMin = data.bottom.fixedMin.value_or(-std::numeric_limits<double>::infinity());
  const double xMax = data.bottom.fixedMax.value_or(std::numeric_limits<double>::infinity());
  for (std::size_t i = 0; i < data.series.size(); ++i) {
    const Series& s = data.series[i];
    if (s.visible) {
      for (const ChartPoint& p : s.points) {
        x.Take(p.x);
        if (p.x >= xMin && p.x <= xMax) (s.rightAxis ? yRight : y).Take(p.y);
      }
      for (const ChartArrow& a : s.arrows) {
        x.Take(a.x0);
        x.Take(a.x1);
        y.Take(a.y0);
        y.Take(a.y1);
      }
      points = points || (s.kind == SeriesKind::Point && !s.points.empty());
    }
    QCPCurve* curve = series_[i];
    if (!curve) continue;
    const bool same = i < shown_.series.size() && SamePoints(shown_.series[i].points, s.points);
    if (!same) {
      QVector<QCPCurveData> drawn;
      drawn.reserve(static_cast<qsizetype>(s.points.size()));
      for (const ChartPoint& p : s.points)
        drawn.append(QCPCurveData(static_cast<double>(drawn.size()), p.x, p.y));
      curve->data()->set(drawn, true);
    }
    // The points carry the colour they are drawn in; the series' own colour shows until then.
    const QColor colour = ToQColor(s.points.empty() ? s.colour : s.points.front().colour);
    if (s.kind == SeriesKind::Point) {
      const bool hollow = s.style == LineStyle::Dashed;
      QPen border(colour);
      border.setWidthF(hollow ? 1.5 : 1);
      curve->setPen(border);
      curve->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssSquare, border,
                                             hollow ? QBrush(Qt::NoBrush) : QBrush(colour), 7));
    } else {
      QPen pen(colour);
      pen.setWidthF(s.penWidth);
      pen.setStyle(s.style == LineStyle::Dashed ? Qt::DashLine : Qt::SolidLine);
      curve->setPen(pen);
    }
    curve->setVisible(s.visible);
    // A series without points (the scan's down/up ratio, every series of an empty chart) has no
    // curve for a legend entry to name.
    if (legendShown_ && s.visible && !s.title.empty() && !s.points.empty()) curve->addToLegend();
  }
  plot_->legend->setWrap(0);
  PlaceLegend(plot_, plot_->legend->itemCount() > 0);
  // Point charts keep their outermost markers clear of the frame.
  x_ = x;
  y_ = y;
  yRight_ = yRight;
  pad_ = points ? 0.06 : 0;
  shown_ = data;
  ApplyTitleFonts();
  FitAxes(viewSize);
  DrawDecorations(data);
}

void ChartScene::DrawDecorations(const Chart& data) {
  plot_->clearItems();
  // The marks are written in the size of the bottom axis labels (in points), at most 20, sized
  // in the chart's own pixels so that they scale with the chart onto paper.
  const QFont markFont =
      FontInPixels(plot_->font(), std::min(data.bottom.labelFontSize, 20), *plot_);
  for (const Series& s : data.series) {
    if (!s.visible) continue;
    for (const ChartArrow& a : s.arrows) {
      // A head 10 pixels long and 10 wide at the arrow's end.
      auto* arrow = new QCPItemLine(plot_);
      arrow->start->setCoords(a.x0, a.y0);
      arrow->end->setCoords(a.x1, a.y1);
      arrow->setPen(QPen(ToQColor(a.colour), 1.5));
      arrow->setHead(QCPLineEnding(QCPLineEnding::esFlatArrow, 10, 10));
    }
    if (!s.showMarks) continue;
    for (const ChartPoint& p : s.points) {
      const QString label = QString::fromStdString(p.label);
      if (label.trimmed().isEmpty()) continue;
      // A box 8 pixels above the point, tied to it by a grey stem.
      auto* stem = new QCPItemLine(plot_);
      stem->start->setCoords(p.x, p.y);
      stem->end->setType(QCPItemPosition::ptAbsolute);
      stem->end->setParentAnchor(stem->start);
      stem->end->setCoords(0, -8);
      stem->setPen(QPen(Qt::gray, 1));
      auto* box = new QCPItemText(plot_);
      box->position->setType(QCPItemPosition::ptAbsolute);
      box->position->setParentAnchor(stem->start);
      box->position->setCoords(0, -8);
      box->setPositionAlignment(Qt::AlignHCenter | Qt::AlignBottom);
      box->setText(label);
      box->setFont(markFont);
      box->setPen(QPen(Qt::black, 1));
      box->setBrush(QColor(173, 216, 230));
      box->setPadding(QMargins(3, 1, 3, 1));
    }
  }
}

void ChartScene::ApplyTitleFonts() {
  QFont font = FontInPixels(plot_->xAxis->labelFont(),
                            axisTitleSize_ > 0 ? axisTitleSize_ : plotFontSize_, *plot_);
  font.setBold(true);
  for (QCPAxis* axis : {plot_->xAxis, plot_->yAxis, plot_->yAxis2})
    if (axis->labelFont() != font) axis->setLabelFont(font);
}

bool ChartScene::FitVerticalAxisTitles() {
  if (!built_) return false;
  const double plotHeight = plot_->axisRect()->height();
  if (plotHeight <= 0) return false;
  bool changed = false;
  for (QCPAxis* axis : {plot_->yAxis, plot_->yAxis2}) {
    double size = axisTitleSize_ > 0 ? axisTitleSize_ : plotFontSize_;
    QFont font = FontInPixels(axis->labelFont(), size, *plot_);
    font.setBold(true);
    while (size > 6 && QFontMetricsF(font).horizontalAdvance(axis->label()) > plotHeight)
      font = FontInPixels(font, --size, *plot_);
    if (font != axis->labelFont()) {
      axis->setLabelFont(font);
      changed = true;
    }
  }
  return changed;
}

void ChartScene::FitAxes(QSize viewSize) {
  if (!built_) return;
  // The plot area is about the view less the axes' labels and titles, the legend and title.
  const double plotWidth = std::max(100, viewSize.width() - 90);
  const double plotHeight = std::max(80, viewSize.height() - 130);
  const bool rightUsed = std::any_of(shown_.series.begin(), shown_.series.end(),
                                     [](const Series& s) { return s.rightAxis; });
  WrapLegend(plot_->legend, viewSize.width());
  ApplyAxis(plot_->xAxis, shown_.bottom, x_, pad_, true, true, plotWidth);
  ApplyAxis(plot_->yAxis, shown_.left, y_, pad_, true, false, plotHeight);
  ApplyAxis(plot_->yAxis2, shown_.right, yRight_, 0, rightUsed, false, plotHeight);
}

void ChartScene::RetickAxes(QSize viewSize) {
  if (!built_) return;
  const double plotWidth = std::max(100, viewSize.width() - 90);
  const double plotHeight = std::max(80, viewSize.height() - 130);
  const std::pair<QCPAxis*, const Axis*> axes[] = {
      {plot_->xAxis, &shown_.bottom}, {plot_->yAxis, &shown_.left}, {plot_->yAxis2, &shown_.right}};
  for (const auto& [axis, design] : axes) {
    Axis now = *design;
    now.fixedMin = axis->range().lower;
    now.fixedMax = axis->range().upper;
    const bool horizontal = axis == plot_->xAxis;
    SetTicks(axis, now, ScaleAxis(now, axis->range().lower, axis->range().upper, 0), horizontal,
             horizontal ? plotWidth : plotHeight);
  }
}

QPointF ChartScene::PixelOf(double x, double y, bool rightAxis) const {
  return QPointF(plot_->xAxis->coordToPixel(x),
                 (rightAxis ? plot_->yAxis2 : plot_->yAxis)->coordToPixel(y));
}

std::vector<std::string> ChartScene::LegendEntries() const {
  std::vector<std::string> entries;
  for (int i = 0; i < plot_->legend->itemCount(); ++i)
    if (auto* item = qobject_cast<QCPPlottableLegendItem*>(plot_->legend->item(i)))
      entries.push_back(item->plottable()->name().toStdString());
  return entries;
}

}  // namespace gc
