#include "gui/chart_view.h"

#include <QApplication>
#include <QChart>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGraphicsLayout>
#include <QGraphicsObject>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScatterSeries>
#include <QSpinBox>
#include <QToolTip>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <limits>

#include "gui/chart_export.h"

namespace gc {

namespace {

QColor ToQColor(Rgb c) {
  return QColor(c.r, c.g, c.b);
}

bool SameAxis(const Axis& a, const Axis& b) {
  return a.title == b.title && a.format == b.format && a.increment == b.increment &&
         a.minorTicks == b.minorTicks && a.visible == b.visible && a.grid == b.grid &&
         a.labelFontSize == b.labelFontSize && a.fixedMin == b.fixedMin && a.fixedMax == b.fixedMax;
}

bool SamePoints(const std::vector<ChartPoint>& a, const std::vector<ChartPoint>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const ChartPoint& p, const ChartPoint& q) {
                      return p.x == q.x && p.y == q.y && p.label == q.label && p.colour == q.colour;
                    });
}

bool SameArrows(const std::vector<ChartArrow>& a, const std::vector<ChartArrow>& b) {
  return std::equal(
      a.begin(), a.end(), b.begin(), b.end(), [](const ChartArrow& p, const ChartArrow& q) {
        return p.x0 == q.x0 && p.y0 == q.y0 && p.x1 == q.x1 && p.y1 == q.y1 && p.colour == q.colour;
      });
}

bool SameSeries(const Series& a, const Series& b) {
  return a.name == b.name && a.title == b.title && a.kind == b.kind && a.colour == b.colour &&
         a.penWidth == b.penWidth && a.style == b.style && a.visible == b.visible &&
         a.showMarks == b.showMarks && a.rightAxis == b.rightAxis &&
         SamePoints(a.points, b.points) && SameArrows(a.arrows, b.arrows);
}

// A tick interval of 1, 2 or 5 times a power of ten giving about six intervals over the span.
double NiceInterval(double span) {
  const double raw = span / 6;
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  const double norm = raw / magnitude;
  const double nice = norm < 1.5 ? 1 : norm < 3 ? 2 : norm < 7 ? 5 : 10;
  return nice * magnitude;
}

// Decimals of a picture format such as "###0" or "##0.00"; -1 when there is no picture.
int PictureDecimals(const std::string& picture) {
  if (picture.empty()) return -1;
  const auto dot = picture.find('.');
  return dot == std::string::npos ? 0 : static_cast<int>(picture.size() - dot - 1);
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

  double lo = extent.lo, hi = extent.hi;
  if (extent.Empty()) {
    lo = 0;
    hi = 1;
  } else if (padFraction > 0) {
    const double pad = (hi - lo) * padFraction;
    lo -= pad;
    hi += pad;
  }
  if (a.fixedMin) lo = *a.fixedMin;
  if (a.fixedMax) hi = *a.fixedMax;
  if (!(hi - lo > 1e-9 * std::max(1.0, std::abs(hi)))) {
    // A single value (or a fixed end below the data): open a small range around it.
    if (a.fixedMax && !a.fixedMin) {
      lo = hi - std::max(1.0, std::abs(hi) * 0.1);
    } else if (a.fixedMin && !a.fixedMax) {
      hi = lo + std::max(1.0, std::abs(lo) * 0.1);
    } else {
      const double half = std::max(1.0, std::abs(lo) * 0.01);
      lo -= half;
      hi += half;
    }
  }
  double interval = a.increment > 0 ? a.increment : NiceInterval(hi - lo);
  int decimals = PictureDecimals(a.format);
  if (decimals < 0)
    decimals = interval >= 1 ? 0 : static_cast<int>(std::ceil(-std::log10(interval) - 1e-9));
  // Labels that would overlap are thinned out, as the increment is widened.
  const QFontMetricsF metrics(font);
  const double labelSpan =
      horizontal ? std::max(metrics.horizontalAdvance(QString::number(lo, 'f', decimals)),
                            metrics.horizontalAdvance(QString::number(hi, 'f', decimals))) +
                       metrics.averageCharWidth() * 2
                 : metrics.height() * 1.6;
  const double maxTicks = std::max(2.0, std::floor(length / std::max(1.0, labelSpan)));
  static constexpr double kWider[] = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000};
  const double base = interval;
  for (double k : kWider) {
    interval = base * k;
    if ((hi - lo) / interval <= maxTicks) break;
  }
  if ((hi - lo) / interval > 50) interval = NiceInterval(hi - lo);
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

bool SameChart(const Chart& a, const Chart& b) {
  return a.title == b.title && a.titleFontSize == b.titleFontSize && SameAxis(a.bottom, b.bottom) &&
         SameAxis(a.left, b.left) && SameAxis(a.right, b.right) &&
         std::equal(a.series.begin(), a.series.end(), b.series.begin(), b.series.end(), SameSeries);
}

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

ChartView::ChartView(QWidget* parent) : QChartView(parent) {
  setRenderHint(QPainter::Antialiasing);
  setMouseTracking(true);
  setRubberBand(QChartView::RectangleRubberBand);
  setFocusPolicy(Qt::StrongFocus);
  setFrameShape(QFrame::NoFrame);
  QChart* c = chart();
  c->setBackgroundRoundness(0);
  c->setBackgroundBrush(Qt::white);
  c->setMargins(QMargins(4, 4, 4, 4));
  c->layout()->setContentsMargins(0, 0, 0, 0);
  c->legend()->setAlignment(Qt::AlignTop);
  QFont legendFont = c->legend()->font();
  legendFont.setPointSize(7);
  c->legend()->setFont(legendFont);
  c->setAnimationOptions(QChart::NoAnimation);
  setBackgroundBrush(Qt::white);
}

ChartView::~ChartView() = default;

void ChartView::Build(const Chart& data) {
  QChart* c = chart();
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
  connect(bottom_, &QValueAxis::rangeChanged, decorations_, [this] { decorations_->update(); });
  connect(left_, &QValueAxis::rangeChanged, decorations_, [this] { decorations_->update(); });
  built_ = true;
}

void ChartView::Show(const Chart& data) {
  if (!isVisible()) {
    pending_ = data;
    hasPending_ = true;
    return;
  }
  hasPending_ = false;
  Draw(data);
}

void ChartView::showEvent(QShowEvent* event) {
  if (hasPending_) {
    hasPending_ = false;
    Draw(pending_);
  }
  QChartView::showEvent(event);
  PlaceCornerWidgets();
}

void ChartView::Draw(const Chart& data) {
  if (built_ && SameChart(shown_, data)) return;
  // The series of a chart are fixed by its design; a chart with other series is built anew.
  if (built_ && shown_.series.size() != data.series.size()) {
    chart()->removeAllSeries();
    for (QAbstractAxis* axis : chart()->axes()) {
      chart()->removeAxis(axis);
      delete axis;
    }
    delete decorations_;
    series_.clear();
    anchor_ = nullptr;
    built_ = false;
  }
  if (!built_) Build(data);

  QChart* c = chart();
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
  ApplyAxes();
  decorations_->Set(std::move(arrows), std::move(marks), data.bottom.labelFontSize);
}

void ChartView::ApplyAxes() {
  // The plot area is about the view less the axes' labels and titles, the legend and title.
  const double plotWidth = std::max(100, width() - 90);
  const double plotHeight = std::max(80, height() - 130);
  const bool rightUsed = std::any_of(shown_.series.begin(), shown_.series.end(),
                                     [](const Series& s) { return s.rightAxis; });
  ApplyAxis(bottom_, shown_.bottom, x_, pad_, true, true, plotWidth);
  ApplyAxis(left_, shown_.left, y_, pad_, true, false, plotHeight);
  ApplyAxis(right_, shown_.right, yRight_, 0, rightUsed, false, plotHeight);
}

double ChartView::BottomValueAt(double viewX) const {
  if (!anchor_) return 0;
  const QPointF inChart =
      chart()->mapFromScene(mapToScene(QPoint(static_cast<int>(std::lround(viewX)), 0)));
  return chart()->mapToValue(QPointF(inChart.x(), chart()->plotArea().bottom()), anchor_).x();
}

void ChartView::mousePressEvent(QMouseEvent* event) {
  if (built_ && event->button() == Qt::LeftButton) {
    const QPointF p = chart()->mapFromScene(mapToScene(event->position().toPoint()));
    const QRectF area = chart()->plotArea();
    if (p.y() > area.bottom() && p.x() >= area.left() && p.x() <= area.right())
      emit bottomAxisClicked(BottomValueAt(event->position().x()), event->modifiers());
    // A click on a point picks the point rather than starting a zoom.
    const auto [series, point] = PointAt(event->position().toPoint());
    if (series >= 0) {
      emit pointClicked(series, point);
      event->accept();
      return;
    }
  }
  if (event->button() == Qt::MiddleButton) {
    panning_ = true;
    panFrom_ = event->position().toPoint();
    event->accept();
    return;
  }
  // The right button opens the context menu instead of zooming out.
  if (event->button() == Qt::RightButton) {
    event->accept();
    return;
  }
  QChartView::mousePressEvent(event);
}

void ChartView::mouseMoveEvent(QMouseEvent* event) {
  if (panning_) {
    const QPoint d = event->position().toPoint() - panFrom_;
    panFrom_ = event->position().toPoint();
    chart()->scroll(-d.x(), d.y());
    event->accept();
    return;
  }
  const auto [series, point] = PointAt(event->position().toPoint());
  if (series >= 0) {
    const std::string& label = shown_.series[series].points[point].label;
    if (!label.empty())
      QToolTip::showText(event->globalPosition().toPoint(), QString::fromStdString(label), this);
  } else {
    QToolTip::hideText();
  }
  QChartView::mouseMoveEvent(event);
}

void ChartView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::MiddleButton) {
    panning_ = false;
    event->accept();
    return;
  }
  if (event->button() == Qt::RightButton) {
    event->accept();
    return;
  }
  QChartView::mouseReleaseEvent(event);
}

void ChartView::wheelEvent(QWheelEvent* event) {
  if (!built_) return;
  const double steps = event->angleDelta().y() / 120.0;
  if (steps != 0) chart()->zoom(std::pow(1.25, steps));
  event->accept();
}

void ChartView::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Plus:
      chart()->zoomIn();
      break;
    case Qt::Key_Minus:
      chart()->zoomOut();
      break;
    case Qt::Key_Left:
      chart()->scroll(-20, 0);
      break;
    case Qt::Key_Right:
      chart()->scroll(20, 0);
      break;
    case Qt::Key_Up:
      chart()->scroll(0, 20);
      break;
    case Qt::Key_Down:
      chart()->scroll(0, -20);
      break;
    case Qt::Key_Home:
    case Qt::Key_0:
      ResetZoom();
      break;
    default:
      QChartView::keyPressEvent(event);
      return;
  }
  event->accept();
}

void ChartView::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  menu.addAction(QStringLiteral("Reset zoom (Home)"), this, &ChartView::ResetZoom);
  menu.addSeparator();
  menu.addAction(QStringLiteral("Save as picture (PNG, SVG, PDF)..."), this,
                 &ChartView::AskAndSavePicture);
  menu.addAction(QStringLiteral("Copy to clipboard"), this, &ChartView::CopyToClipboard);
  menu.exec(event->globalPos());
}

std::pair<int, int> ChartView::PointAt(const QPoint& viewPos) const {
  if (!built_ || hasPending_) return {-1, -1};
  const QPointF at = chart()->mapFromScene(mapToScene(viewPos));
  if (!chart()->plotArea().adjusted(-6, -6, 6, 6).contains(at)) return {-1, -1};
  constexpr double kReach = 6;
  double best = kReach * kReach;
  std::pair<int, int> found{-1, -1};
  for (std::size_t i = 0; i < series_.size() && i < shown_.series.size(); ++i) {
    const Series& s = shown_.series[i];
    if (!series_[i] || !s.visible || s.kind != SeriesKind::Point) continue;
    for (std::size_t k = 0; k < s.points.size(); ++k) {
      const QPointF p = chart()->mapToPosition(QPointF(s.points[k].x, s.points[k].y), series_[i]);
      const double d = (p.x() - at.x()) * (p.x() - at.x()) + (p.y() - at.y()) * (p.y() - at.y());
      if (d <= best) {
        best = d;
        found = {static_cast<int>(i), static_cast<int>(k)};
      }
    }
  }
  return found;
}

void ChartView::ResetZoom() {
  chart()->zoomReset();
  if (built_) ApplyAxes();
}

bool ChartView::SavePicture(const QString& path, QSize size, QString* error) const {
  // A copy laid out at the chosen size, so that the view on screen keeps its own.
  ChartView copy;
  LayOutOffscreen(copy, size);
  copy.Show(Shown());
  return WriteChartPicture(copy, path, error);
}

void ChartView::CopyToClipboard() {
  QApplication::clipboard()->setImage(grab().toImage());
}

void ChartView::AskAndSavePicture() {
  QDialog sizeDialog(this);
  sizeDialog.setWindowTitle(QStringLiteral("Picture size"));
  auto* form = new QFormLayout(&sizeDialog);
  auto* width = new QSpinBox(&sizeDialog);
  auto* height = new QSpinBox(&sizeDialog);
  width->setRange(200, 8000);
  height->setRange(150, 8000);
  width->setValue(std::max(800, this->width()));
  height->setValue(std::max(600, this->height()));
  width->setSuffix(QStringLiteral(" px"));
  height->setSuffix(QStringLiteral(" px"));
  form->addRow(QStringLiteral("Width"), width);
  form->addRow(QStringLiteral("Height"), height);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  form->addRow(buttons);
  connect(buttons, &QDialogButtonBox::accepted, &sizeDialog, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, &sizeDialog, &QDialog::reject);
  if (sizeDialog.exec() != QDialog::Accepted) return;
  const QString path = QFileDialog::getSaveFileName(
      this, QStringLiteral("Save the chart as a picture"), QStringLiteral("chart.png"),
      QStringLiteral("PNG picture (*.png);;SVG drawing (*.svg);;PDF document (*.pdf);;"
                     "BMP picture (*.bmp)"));
  if (path.isEmpty()) return;
  QString error;
  if (!SavePicture(path, QSize(width->value(), height->value()), &error))
    QMessageBox::warning(this, QStringLiteral("Warning!"), error);
}

void ChartView::resizeEvent(QResizeEvent* event) {
  QChartView::resizeEvent(event);
  PlaceCornerWidgets();
  if (built_) ApplyAxes();
}

void ChartView::PlaceCornerWidgets() {
  constexpr int kGap = 3;
  int topLeft = kGap, topRight = width() - kGap, bottomLeft = kGap, bottomRight = width() - kGap;
  int topHeight = 0, bottomHeight = 0;
  for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    const QString corner = w->property("corner").toString();
    if (corner.isEmpty() || w->isHidden()) continue;
    const QSize size = w->sizeHint();
    w->resize(size);
    const bool top = corner.startsWith(QLatin1String("top"));
    const int y = top ? kGap : height() - kGap - size.height();
    if (corner.endsWith(QLatin1String("Left"))) {
      int& xPos = top ? topLeft : bottomLeft;
      w->move(xPos, y);
      xPos += size.width() + kGap;
    } else {
      int& xPos = top ? topRight : bottomRight;
      xPos -= size.width();
      w->move(xPos, y);
      xPos -= kGap;
    }
    (top ? topHeight : bottomHeight) = std::max(top ? topHeight : bottomHeight, size.height());
    w->raise();
  }
  // Keep the title and the bottom axis clear of the widgets on the chart.
  chart()->setMargins(
      QMargins(4, topHeight ? topHeight + kGap : 4, 4, bottomHeight ? bottomHeight + kGap : 4));
}

}  // namespace gc
