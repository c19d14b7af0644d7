#include "gui/chart_view.h"

#include <QAbstractAxis>
#include <QApplication>
#include <QChart>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QFormLayout>
#include <QHelpEvent>
#include <QLegend>
#include <QLegendMarker>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QSpinBox>
#include <QToolTip>
#include <QXYSeries>
#include <algorithm>
#include <cmath>
#include <limits>

#include "render/chart_export.h"

namespace gc {

ChartView::ChartView(QWidget* parent) : QChartView(parent), scene_(chart()) {
  StyleChartView(*this);
  setMouseTracking(true);
  setRubberBand(QChartView::RectangleRubberBand);
  setFocusPolicy(Qt::StrongFocus);
  connect(chart(), &QChart::plotAreaChanged, this,
          [this](const QRectF& plotArea) { FitVerticalAxisTitles(plotArea.height()); });
}

ChartView::~ChartView() = default;

void ChartView::Show(const Chart& data) {
  if (!isVisible()) {
    pending_ = data;
    hasPending_ = true;
    return;
  }
  hasPending_ = false;
  scene_.Draw(data, size());
  HideEmptyLegendEntries();
}

void ChartView::HideEmptyLegendEntries() {
  // A series without points (the scan's down/up ratio, every series of an empty chart) has no
  // curve for its legend entry to name.
  for (QAbstractSeries* series : chart()->series()) {
    const auto* xy = qobject_cast<QXYSeries*>(series);
    if (!xy || xy->count() > 0) continue;
    for (QLegendMarker* marker : chart()->legend()->markers(series)) marker->setVisible(false);
  }
}

void ChartView::FitVerticalAxisTitles(double plotHeight) {
  // A vertical axis title longer than the plot is high is drawn smaller, down to 6 points, rather
  // than cut short ("difference in micrometer st..." on the DCF diff page at the default size).
  static const char* const kFullSize = "fullTitlePointSize";
  if (plotHeight <= 0) return;
  for (QAbstractAxis* axis : chart()->axes(Qt::Vertical)) {
    QFont font = axis->titleFont();
    if (!axis->property(kFullSize).isValid()) axis->setProperty(kFullSize, font.pointSize());
    int size = axis->property(kFullSize).toInt();
    if (size <= 0) continue;  // a font sized in pixels is left as it is
    font.setPointSize(size);
    while (size > 6 && QFontMetricsF(font).horizontalAdvance(axis->titleText()) > plotHeight)
      font.setPointSize(--size);
    if (font != axis->titleFont()) axis->setTitleFont(font);
  }
}

void ChartView::showEvent(QShowEvent* event) {
  if (hasPending_) {
    hasPending_ = false;
    scene_.Draw(pending_, size());
    HideEmptyLegendEntries();
  }
  QChartView::showEvent(event);
  PlaceCornerWidgets();
}

double ChartView::BottomValueAt(double viewX) const {
  if (!scene_.Anchor()) return 0;
  const QPointF inChart =
      chart()->mapFromScene(mapToScene(QPoint(static_cast<int>(std::lround(viewX)), 0)));
  return chart()
      ->mapToValue(QPointF(inChart.x(), chart()->plotArea().bottom()), scene_.Anchor())
      .x();
}

void ChartView::mousePressEvent(QMouseEvent* event) {
  if (scene_.Built() && event->button() == Qt::LeftButton) {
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

QString ChartView::PointTip(const QPoint& viewPos) const {
  const auto [series, point] = PointAt(viewPos);
  if (series < 0) return {};
  return QString::fromStdString(Shown().series[series].points[point].label);
}

bool ChartView::viewportEvent(QEvent* event) {
  // The scene answers a resting pointer with its items' tips, and having none it would hide the
  // tip of the point under the pointer: the point's label is the tip here.
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QString tip = PointTip(help->pos());
    if (tip.isEmpty())
      QToolTip::hideText();
    else
      QToolTip::showText(help->globalPos(), tip, viewport());
    return true;
  }
  return QChartView::viewportEvent(event);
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
    const std::string& label = scene_.Shown().series[series].points[point].label;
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
  if (!scene_.Built()) return;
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
  if (!scene_.Built() || hasPending_) return {-1, -1};
  const QPointF at = chart()->mapFromScene(mapToScene(viewPos));
  if (!chart()->plotArea().adjusted(-6, -6, 6, 6).contains(at)) return {-1, -1};
  constexpr double kReach = 6;
  double best = kReach * kReach;
  std::pair<int, int> found{-1, -1};
  const Chart& shown = scene_.Shown();
  for (std::size_t i = 0; i < shown.series.size(); ++i) {
    const Series& s = shown.series[i];
    QXYSeries* drawn = scene_.SeriesOf(i);
    if (!drawn || !s.visible || s.kind != SeriesKind::Point) continue;
    for (std::size_t k = 0; k < s.points.size(); ++k) {
      const QPointF p = chart()->mapToPosition(QPointF(s.points[k].x, s.points[k].y), drawn);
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
  scene_.FitAxes(size());
}

bool ChartView::SavePicture(const QString& path, QSize size, QString* error) const {
  // A copy laid out at the chosen size, so that the view on screen keeps its own.
  ChartView copy;
  LayOutOffscreen(copy, size);
  Chart shown = Shown();
  if (!caption_.isEmpty())
    shown.title += (shown.title.empty() ? "" : "  -  ") + caption_.toStdString();
  copy.Show(shown);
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
      this, QStringLiteral("Save the chart as a picture"), pictureName_,
      QStringLiteral("PNG picture (*.png);;SVG drawing (*.svg);;PDF document (*.pdf);;"
                     "BMP picture (*.bmp)"));
  if (path.isEmpty()) return;
  QString error;
  if (!SavePicture(path, QSize(width->value(), height->value()), &error)) {
    QMessageBox::warning(this, QStringLiteral("The chart was not saved"), error);
    return;
  }
  emit pictureSaved(path);
}

void ChartView::resizeEvent(QResizeEvent* event) {
  QChartView::resizeEvent(event);
  PlaceCornerWidgets();
  scene_.FitAxes(size());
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
