/*
 * ChartView is a QCustomPlot that shows a Chart through its SceneView member scene_, which builds
 * the plot, maps values to pixels, fits and re-ticks the axes. Show keeps a chart in pending_
 * while the widget is hidden, and showEvent draws it once shown, so drawing happens at the real
 * size. Mouse and keys add point picking with pointClicked, point tips, middle-button panning and
 * zoom by wheel, rectangle and keys. A context menu offers resetting, saving and copying. Zooms
 * and pans end in RangesChanged, which re-ticks and replots. Direct children with a "corner"
 * property are set in the chart's corners.
 */
#include "gui/chart_view.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHelpEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QSpinBox>
#include <QToolTip>
#include <algorithm>
#include <cmath>

#include "render/chart_export.h"
#include "render/scene_view.h"
#include "report/chart_format.h"

namespace gc {

ChartView::ChartView(QWidget* parent) : QCustomPlot(parent), scene_(this) {
  // A chart takes the room its page has, as a graphics view would.
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  setMouseTracking(true);
  // The wheel zooms through QCustomPlot's range zoom, and a left drag draws a zoom rectangle.
  setInteractions(QCP::iRangeZoom);
  setSelectionRectMode(QCP::srmZoom);
  // Strong focus lets keyPressEvent receive the zoom and pan keys.
  setFocusPolicy(Qt::StrongFocus);
}

ChartView::~ChartView() = default;

void ChartView::Show(const Chart& data) {
  if (!isVisible()) {
    pending_ = data;
    // A second Show while hidden replaces the first pending chart.
    hasPending_ = true;
    return;
  }
  hasPending_ = false;
  Draw(data);
}

void ChartView::Draw(const Chart& data) {
  // The scene is laid out for the widget's current size.
  scene_.Draw(data, size());
  replot();
}

QStringList ChartView::LegendEntries() const {
  QStringList entries;
  for (const std::string& entry : scene_.LegendEntries()) entries << QString::fromStdString(entry);
  return entries;
}

int ChartView::DrawnPoints() const {
  int n = 0;
  for (std::size_t i = 0; i < scene_.Shown().series.size(); ++i)
    if (const QCPCurve* curve = scene_.SeriesOf(i)) n += curve->dataCount();
  return n;
}

QPointF ChartView::PositionOf(int series, double x, double y) const {
  const auto& all = scene_.Shown().series;
  // A series index out of range maps against the left axis.
  const bool right = series >= 0 && series < static_cast<int>(all.size()) && all[series].rightAxis;
  return scene_.PixelOf(x, y, right);
}

void ChartView::showEvent(QShowEvent* event) {
  QCustomPlot::showEvent(event);
  if (hasPending_) {
    hasPending_ = false;
    Draw(pending_);
  }
  // Corner widgets are placed on every show, after any pending chart is drawn.
  PlaceCornerWidgets();
}

double ChartView::BottomValueAt(double viewX) const {
  // 0 until a scene is built.
  if (!scene_.Built()) return 0;
  return xAxis->pixelToCoord(viewX);
}

void ChartView::mousePressEvent(QMouseEvent* event) {
  if (scene_.Built() && event->button() == Qt::LeftButton) {
    const QPointF p = event->position();
    const QRect area = axisRect()->rect();
    // A press below the plot area, within its horizontal span, counts as a click on the bottom
    // axis; it is emitted and then still goes on to point picking.
    if (p.y() > area.bottom() && p.x() >= area.left() && p.x() <= area.right())
      emit bottomAxisClicked(BottomValueAt(p.x()), event->modifiers());
    // A click on a point picks the point rather than starting a zoom.
    const auto [series, point] = PointAt(p.toPoint());
    if (series >= 0) {
      emit pointClicked(series, point);
      event->accept();
      return;
    }
  }
  // The middle button starts a pan that mouseMoveEvent follows until the release.
  if (event->button() == Qt::MiddleButton) {
    panning_ = true;
    panFrom_ = event->position().toPoint();
    event->accept();
    return;
  }
  // The right button opens the context menu instead of zooming.
  if (event->button() == Qt::RightButton) {
    event->accept();
    return;
  }
  QCustomPlot::mousePressEvent(event);
}

QString ChartView::PointTip(const QPoint& viewPos) const {
  const auto [series, point] = PointAt(viewPos);
  // An empty tip means no point is within reach, and event() then hides any tip.
  if (series < 0) return {};
  return QString::fromStdString(Shown().series[series].points[point].label);
}

bool ChartView::event(QEvent* event) {
  // A resting pointer shows the label of the point under it as its tip.
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QString tip = PointTip(help->pos());
    if (tip.isEmpty())
      QToolTip::hideText();
    else
      QToolTip::showText(help->globalPos(), tip, this);
    // Tooltip events are always consumed here and never reach QCustomPlot.
    return true;
  }
  return QCustomPlot::event(event);
}

void ChartView::mouseMoveEvent(QMouseEvent* event) {
  if (panning_) {
    const QPoint d = event->position().toPoint() - panFrom_;
    panFrom_ = event->position().toPoint();
    // The pointer's movement is passed with x negated and y as it is, so the content is dragged
    // along with the pointer.
    Pan(-d.x(), d.y());
    event->accept();
    return;
  }
  const auto [series, point] = PointAt(event->position().toPoint());
  if (series >= 0) {
    const std::string& label = scene_.Shown().series[series].points[point].label;
    // A point with an empty label leaves any tip as it was.
    if (!label.empty())
      QToolTip::showText(event->globalPosition().toPoint(), QString::fromStdString(label), this);
  } else {
    QToolTip::hideText();
  }
  // The base handler still runs, as it does for a rectangle zoom under way.
  QCustomPlot::mouseMoveEvent(event);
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
  QCustomPlot::mouseReleaseEvent(event);
}

void ChartView::wheelEvent(QWheelEvent* event) {
  // The wheel is ignored until a scene is built.
  if (!scene_.Built()) return;
  QCustomPlot::wheelEvent(event);
  RangesChanged();
}

void ChartView::processRectZoom(QRect rect, QMouseEvent* event) {
  QCustomPlot::processRectZoom(rect, event);
  RangesChanged();
}

void ChartView::RangesChanged() {
  scene_.RetickAxes(size());
  replot();
}

void ChartView::Pan(double dx, double dy) {
  if (!scene_.Built()) return;
  for (QCPAxis* axis : {xAxis, yAxis, yAxis2}) {
    // The pixel shift d is turned into a value shift at the range's centre; a vertical axis takes
    // -dy because pixel y grows downward, so a positive dy moves its range to higher values. All
    // three axes move, the right one with the left.
    const double d = axis->orientation() == Qt::Horizontal ? dx : -dy;
    const double middle = axis->coordToPixel(axis->range().center());
    axis->moveRange(axis->pixelToCoord(middle + d) - axis->pixelToCoord(middle));
  }
  RangesChanged();
}

void ChartView::Zoom(double factor) {
  if (!scene_.Built()) return;
  // A factor below 1 narrows each range about its centre: + zooms in by 0.5 and - out by 2.
  for (QCPAxis* axis : {xAxis, yAxis, yAxis2}) axis->scaleRange(factor, axis->range().center());
  RangesChanged();
}

void ChartView::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Plus:
      Zoom(0.5);
      break;
    case Qt::Key_Minus:
      Zoom(2);
      break;
    case Qt::Key_Left:
      Pan(-20, 0);
      break;
    case Qt::Key_Right:
      Pan(20, 0);
      break;
    case Qt::Key_Up:
      Pan(0, 20);
      break;
    case Qt::Key_Down:
      Pan(0, -20);
      break;
    case Qt::Key_Home:
    case Qt::Key_0:
      ResetZoom();
      break;
    default:
      QCustomPlot::keyPressEvent(event);
      // Keys not handled here go to QCustomPlot and are not accepted by this handler.
      return;
  }
  event->accept();
}

void ChartView::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  menu.addAction(QStringLiteral("Reset zoom (Home)"), this, &ChartView::ResetZoom);
  menu.addSeparator();
  // The menu text names SVG only when SvgInThisBuild() is true.
  menu.addAction(SvgInThisBuild() ? QStringLiteral("Save as picture (PNG, SVG, PDF)...")
                                  : QStringLiteral("Save as picture (PNG, PDF)..."),
                 this, &ChartView::AskAndSavePicture);
  menu.addAction(QStringLiteral("Copy to clipboard"), this, &ChartView::CopyToClipboard);
  menu.exec(event->globalPos());
}

std::pair<int, int> ChartView::PointAt(const QPoint& viewPos) const {
  // No point is picked before a scene is built or while a chart waits to be drawn, as the shown
  // scene would not match it.
  if (!scene_.Built() || hasPending_) return {-1, -1};
  const QPointF at(viewPos);
  // Only presses within 6 pixels around the axis rectangle can pick a point.
  if (!QRectF(axisRect()->rect()).adjusted(-6, -6, 6, 6).contains(at)) return {-1, -1};
  constexpr double kReach = 6;
  // The best distance starts at the squared reach, so only points within 6 pixels count: a point 3
  // and 4 pixels away gives 25, within 36. On ties (d <= best) the later point wins.
  double best = kReach * kReach;
  std::pair<int, int> found{-1, -1};
  const Chart& shown = scene_.Shown();
  for (std::size_t i = 0; i < shown.series.size(); ++i) {
    const Series& s = shown.series[i];
    // Only visible point series with a built curve can be picked.
    if (!scene_.SeriesOf(i) || !s.visible || s.kind != SeriesKind::Point) continue;
    for (std::size_t k = 0; k < s.points.size(); ++k) {
      const QPointF p = scene_.PixelOf(s.points[k].x, s.points[k].y, s.rightAxis);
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
  scene_.FitAxes(size());
  replot();
}

bool ChartView::SavePicture(const QString& path, QSize size, QString* error) const {
  // A plot of its own laid out at the chosen size, so that the view on screen keeps its own.
  SceneView copy;
  Chart shown = Shown();
  // The caption is added to the title, after a separator when there is a title, only in the saved
  // picture.
  if (!caption_.isEmpty())
    shown.title += (shown.title.empty() ? "" : "  -  ") + caption_.toStdString();
  copy.Show(shown, size);
  return WriteChartPicture(copy, path, error);
}

void ChartView::CopyToClipboard() {
  // The clipboard gets the widget as it appears on screen, at its current size.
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
  // The offered size is the view's own, but at least 800 x 600.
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
  // Cancelling either the size dialog or the file dialog (an empty path) ends without saving.
  if (sizeDialog.exec() != QDialog::Accepted) return;
  const QString path = QFileDialog::getSaveFileName(
      this, QStringLiteral("Save the chart as a picture"), pictureName_,
      SvgInThisBuild()
          ? QStringLiteral("PNG picture (*.png);;SVG drawing (*.svg);;PDF document (*.pdf);;"
                           "BMP picture (*.bmp)")
          : QStringLiteral("PNG picture (*.png);;PDF document (*.pdf);;BMP picture (*.bmp)"));
  if (path.isEmpty()) return;
  QString error;
  if (!SavePicture(path, QSize(width->value(), height->value()), &error)) {
    // On failure the error is shown and pictureSaved is not emitted.
    QMessageBox::warning(this, QStringLiteral("The chart was not saved"), error);
    return;
  }
  emit pictureSaved(path);
}

void ChartView::resizeEvent(QResizeEvent* event) {
  PlaceCornerWidgets();
  // The axes are fitted to the new size before the base resize runs.
  scene_.FitAxes(event->size());
  QCustomPlot::resizeEvent(event);
}

void ChartView::PlaceCornerWidgets() {
  constexpr int kGap = 3;
  // Left-aligned widgets are placed from the left edge and right-aligned ones from the right, in
  // separate top and bottom rows.
  int topLeft = kGap, topRight = width() - kGap, bottomLeft = kGap, bottomRight = width() - kGap;
  int topHeight = 0, bottomHeight = 0;
  for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    const QString corner = w->property("corner").toString();
    // Only shown direct children with a corner property are placed.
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
      // A right-aligned widget takes its width off the running edge before it is moved, so each
      // one sits left of the one placed before it, kGap apart.
      xPos -= size.width();
      w->move(xPos, y);
      xPos -= kGap;
    }
    (top ? topHeight : bottomHeight) = std::max(top ? topHeight : bottomHeight, size.height());
    w->raise();
  }
  // Keep the title and the bottom axis clear of the widgets on the chart.
  plotLayout()->setMargins(
      QMargins(4, topHeight ? topHeight + kGap : 4, 4, bottomHeight ? bottomHeight + kGap : 4));
}

}  // namespace gc
