#include "render/chart_scene.h"

#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QGraphicsObject>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QPainterPath>
#include <QScatterSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <limits>

#include "render/axis_scale.h"

namespace gc {

namespace {

QColor ToQColor(Rgb c) {
  return QColor(c.r, c.g, c.b);
}

// Sets up one axis: its range from the extent of the data (padded by a fraction of it) unless
// an end is fixed, and an interval of labelled ticks (the designed increment, or a round one)
// widened until the labels fit in `length` pixels.
template <typename Extent>
void ApplyAxis(QValueAxis* axis, const Axis& a, Extent extent, double padFraction, bool used,
               bool horizontal, double length) {
  axis->setTitleText(QString::fromStdString(a.title));
  // An axis that no series draws against is not shown.
  axis->setVisible(a.visible && used);
  axis->setGridLineVisible(a.grid);
  axis->setMinorGridLineVisible(false);
  QFont font = axis->labelsFont();
  if (font.pointSize() != a.labelFontSize) {
    font.setPointSize(a.labelFontSize);
    axis->setLabelsFont(font);
  }

  const AxisScale scale = ScaleAxis(a, extent.lo, extent.hi, padFraction);
  const double lo = scale.lo, hi = scale.hi;
  const int decimals = scale.decimals;
  // Labels that would overlap are thinned out, as the increment is widened.
  const QFontMetricsF metrics(font);
  const double labelSpan =
      horizontal ? std::max(metrics.horizontalAdvance(QString::number(lo, 'f', decimals)),
                            metrics.horizontalAdvance(QString::number(hi, 'f', decimals))) +
                       metrics.averageCharWidth() * 2
                 : metrics.height() * 1.6;
  const double interval =
      ThinnedInterval(scale, std::max(2.0, std::floor(length / std::max(1.0, labelSpan))));
  // Range and interval change together: a new range under the old interval (or the reverse)
  // could ask for thousands of ticks, so the ticks are fixed while both are set.
  axis->setTickType(QValueAxis::TicksFixed);
  axis->setRange(lo, hi);
  // Ticks count from a hair above zero: a tick summed up to zero then never prints as "-0.0".
  axis->setTickAnchor(interval * 1e-9);
  axis->setTickInterval(interval);
  axis->setTickType(QValueAxis::TicksDynamic);
  axis->setMinorTickCount(a.minorTicks);
  axis->setLabelFormat(QStringLiteral("%.%1f").arg(decimals));
}

}  // namespace

// Arrows with triangular heads and labelled point marks, drawn over the plot area in axis
// values. Qt Charts has no arrow series; this item re-maps its values whenever it paints, so it
// follows resizing and range changes.
class ChartDecorations : public QGraphicsObject {
 public:
  struct Arrow {
    QPointF from, to;
    QColor colour;
  };
  struct Mark {
    QPointF at;
    QString text;
  };

  ChartDecorations(QChart* chart, QXYSeries* anchor)
      : QGraphicsObject(chart), chart_(chart), anchor_(anchor) {
    setZValue(100);
    connect(chart, &QChart::plotAreaChanged, this, [this] {
      prepareGeometryChange();
      update();
    });
  }

  // The marks are written in the size of the bottom axis labels (in points), at most 20.
  void Set(std::vector<Arrow> arrows, std::vector<Mark> marks, int markFontSize) {
    arrows_ = std::move(arrows);
    marks_ = std::move(marks);
    markFontSize_ = std::min(markFontSize, 20);
    prepareGeometryChange();
    update();
  }

  QRectF boundingRect() const override { return chart_->plotArea(); }

  void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
    if (!anchor_ || (arrows_.empty() && marks_.empty())) return;
    const QRectF area = chart_->plotArea();
    painter->save();
    painter->setClipRect(area);
    painter->setRenderHint(QPainter::Antialiasing);
    for (const Arrow& a : arrows_) DrawArrow(painter, a);
    // Sized in the chart's own pixels, so that it scales with the chart onto paper.
    QFont font = chart_->titleFont();
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(markFontSize_ * 96.0 / 72.0))));
    painter->setFont(font);
    for (const Mark& m : marks_) DrawMark(painter, m);
    painter->restore();
  }

 private:
  void DrawArrow(QPainter* painter, const Arrow& a) const {
    const QPointF p0 = chart_->mapToPosition(a.from, anchor_);
    const QPointF p1 = chart_->mapToPosition(a.to, anchor_);
    painter->setPen(QPen(a.colour, 1.5));
    painter->drawLine(p0, p1);
    // A head 10 pixels long and 10 wide at the arrow's end.
    const QPointF d = p1 - p0;
    const double length = std::hypot(d.x(), d.y());
    if (length < 1e-6) return;
    const QPointF u = d / length;
    const QPointF n(-u.y(), u.x());
    const QPointF base = p1 - u * 10.0;
    QPainterPath head;
    head.moveTo(p1);
    head.lineTo(base + n * 5.0);
    head.lineTo(base - n * 5.0);
    head.closeSubpath();
    painter->fillPath(head, a.colour);
  }

  void DrawMark(QPainter* painter, const Mark& m) const {
    const QPointF p = chart_->mapToPosition(m.at, anchor_);
    const QFontMetricsF metrics(painter->font());
    const QSizeF size(metrics.horizontalAdvance(m.text) + 6, metrics.height() + 2);
    QRectF box(p.x() - size.width() / 2, p.y() - 8 - size.height(), size.width(), size.height());
    painter->setPen(QPen(Qt::gray, 1));
    painter->drawLine(p, QPointF(p.x(), box.bottom()));
    painter->setPen(QPen(Qt::black, 1));
    painter->setBrush(QColor(173, 216, 230));
    painter->drawRect(box);
    painter->drawText(box, Qt::AlignCenter, m.text);
  }

  QChart* chart_;
  QXYSeries* anchor_;
  std::vector<Arrow> arrows_;
  std::vector<Mark> marks_;
  int markFontSize_ = 8;
};

ChartScene::ChartScene(QChart* chart) : chart_(chart) {
  QChart* c = chart_;
  c->setBackgroundRoundness(0);
  c->setBackgroundBrush(Qt::white);
  c->setMargins(QMargins(4, 4, 4, 4));
  c->layout()->setContentsMargins(0, 0, 0, 0);
  c->legend()->setAlignment(Qt::AlignTop);
  QFont legendFont = c->legend()->font();
  legendFont.setPointSize(7);
  c->legend()->setFont(legendFont);
  c->setAnimationOptions(QChart::NoAnimation);
}

void ChartScene::Build(const Chart& data) {
  QChart* c = chart_;
  bottom_ = new QValueAxis(c);
  left_ = new QValueAxis(c);
  right_ = new QValueAxis(c);
  c->addAxis(bottom_, Qt::AlignBottom);
  c->addAxis(left_, Qt::AlignLeft);
  c->addAxis(right_, Qt::AlignRight);
  bool anyTitle = false;
  for (const Series& s : data.series) {
    if (s.kind == SeriesKind::Arrow) {
      series_.push_back(nullptr);
      continue;
    }
    QXYSeries* q = nullptr;
    if (s.kind == SeriesKind::Point) {
      auto* scatter = new QScatterSeries(c);
      scatter->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
      scatter->setMarkerSize(7);
      q = scatter;
    } else {
      q = new QLineSeries(c);
    }
    q->setName(QString::fromStdString(s.title));
    anyTitle = anyTitle || !s.title.empty();
    c->addSeries(q);
    q->attachAxis(bottom_);
    q->attachAxis(s.rightAxis ? right_ : left_);
    if (!anchor_ && !s.rightAxis) anchor_ = q;
    series_.push_back(q);
  }
  c->legend()->setVisible(anyTitle);
  decorations_ = new ChartDecorations(c, anchor_);
  ChartDecorations* decorations = decorations_;
  QObject::connect(bottom_, &QValueAxis::rangeChanged, decorations,
                   [decorations] { decorations->update(); });
  QObject::connect(left_, &QValueAxis::rangeChanged, decorations,
                   [decorations] { decorations->update(); });
  built_ = true;
}

void ChartScene::Draw(const Chart& data, QSize viewSize) {
  if (built_ && SameChart(shown_, data)) return;
  // The series of a chart are fixed by its design; a chart with other series is built anew.
  if (built_ && shown_.series.size() != data.series.size()) {
    chart_->removeAllSeries();
    for (QAbstractAxis* axis : chart_->axes()) {
      chart_->removeAxis(axis);
      delete axis;
    }
    delete decorations_;
    series_.clear();
    anchor_ = nullptr;
    built_ = false;
  }
  if (!built_) Build(data);

  QChart* c = chart_;
  c->setTitle(QString::fromStdString(data.title));
  QFont titleFont = c->titleFont();
  titleFont.setPointSize(data.titleFontSize);
  titleFont.setBold(false);
  c->setTitleFont(titleFont);

  Extent x, y, yRight;
  bool points = false;
  std::vector<ChartDecorations::Arrow> arrows;
  std::vector<ChartDecorations::Mark> marks;
  // The value axes scale to the points that lie within the bottom axis's fixed ends, if any.
  const double xMin = data.bottom.fixedMin.value_or(-std::numeric_limits<double>::infinity());
  const double xMax = data.bottom.fixedMax.value_or(std::numeric_limits<double>::infinity());
  for (std::size_t i = 0; i < data.series.size(); ++i) {
    const Series& s = data.series[i];
    if (s.visible) {
      for (const ChartPoint& p : s.points) {
        x.Take(p.x);
        if (p.x >= xMin && p.x <= xMax) (s.rightAxis ? yRight : y).Take(p.y);
        if (s.showMarks && !QString::fromStdString(p.label).trimmed().isEmpty())
          marks.push_back({QPointF(p.x, p.y), QString::fromStdString(p.label)});
      }
      for (const ChartArrow& a : s.arrows) {
        x.Take(a.x0);
        x.Take(a.x1);
        y.Take(a.y0);
        y.Take(a.y1);
        arrows.push_back({QPointF(a.x0, a.y0), QPointF(a.x1, a.y1), ToQColor(a.colour)});
      }
      points = points || (s.kind == SeriesKind::Point && !s.points.empty());
    }
    QXYSeries* q = series_[i];
    if (!q) continue;
    const bool same = i < shown_.series.size() && SamePoints(shown_.series[i].points, s.points);
    if (!same) {
      QList<QPointF> list;
      list.reserve(static_cast<qsizetype>(s.points.size()));
      for (const ChartPoint& p : s.points) list.append(QPointF(p.x, p.y));
      q->replace(list);
    }
    // The points carry the colour they are drawn in; the series' own colour shows until then.
    const QColor colour = ToQColor(s.points.empty() ? s.colour : s.points.front().colour);
    if (s.kind == SeriesKind::Point) {
      auto* scatter = static_cast<QScatterSeries*>(q);
      const bool hollow = s.style == LineStyle::Dashed;
      scatter->setColor(hollow ? QColor(Qt::transparent) : colour);
      scatter->setBorderColor(colour);
      QPen border(colour);
      border.setWidthF(hollow ? 1.5 : 1);
      scatter->setPen(border);
    } else {
      QPen pen(colour);
      pen.setWidthF(s.penWidth);
      pen.setStyle(s.style == LineStyle::Dashed ? Qt::DashLine : Qt::SolidLine);
      q->setPen(pen);
    }
    q->setVisible(s.visible);
    for (QLegendMarker* marker : c->legend()->markers(q))
      marker->setVisible(s.visible && !s.title.empty());
  }
  // Point charts keep their outermost markers clear of the frame.
  x_ = x;
  y_ = y;
  yRight_ = yRight;
  pad_ = points ? 0.06 : 0;
  shown_ = data;
  FitAxes(viewSize);
  decorations_->Set(std::move(arrows), std::move(marks), data.bottom.labelFontSize);
}

void ChartScene::FitAxes(QSize viewSize) {
  if (!built_) return;
  // The plot area is about the view less the axes' labels and titles, the legend and title.
  const double plotWidth = std::max(100, viewSize.width() - 90);
  const double plotHeight = std::max(80, viewSize.height() - 130);
  const bool rightUsed = std::any_of(shown_.series.begin(), shown_.series.end(),
                                     [](const Series& s) { return s.rightAxis; });
  ApplyAxis(bottom_, shown_.bottom, x_, pad_, true, true, plotWidth);
  ApplyAxis(left_, shown_.left, y_, pad_, true, false, plotHeight);
  ApplyAxis(right_, shown_.right, yRight_, 0, rightUsed, false, plotHeight);
}

void StyleChartView(QChartView& view) {
  view.setRenderHint(QPainter::Antialiasing);
  view.setFrameShape(QFrame::NoFrame);
  view.setBackgroundBrush(Qt::white);
}

}  // namespace gc
