#pragma once

#include <qcustomplot.h>
#include <QStringList>
#include <utility>

#include "render/chart_scene.h"
#include "shell/chart.h"

namespace gc {

// Shows a chart of the model on screen through its scene (render/chart_scene.h).
//
// The operator explores a chart with the mouse: hovering a labelled point shows its label,
// clicking it reports the point, a rubber band or the wheel zooms, the middle button drags the
// view, and the context menu resets the zoom, saves the chart as a picture or copies it.
//
// Child widgets with a "corner" property ("topLeft", "topRight", "bottomLeft", "bottomRight")
// sit on the chart in that corner and follow it when it is resized.
class ChartView : public QCustomPlot {
  Q_OBJECT

 public:
  explicit ChartView(QWidget* parent = nullptr);
  ~ChartView() override;

  // Shows the chart's data. A view that is not on screen takes the data and draws it when it
  // is shown, so hidden pages cost nothing until they are opened.
  void Show(const Chart& chart);

  // The value on the bottom axis at a horizontal position of the view.
  double BottomValueAt(double viewX) const;
  // The chart's data as last drawn (or waiting to be drawn).
  const Chart& Shown() const { return hasPending_ ? pending_ : scene_.Shown(); }
  // The title drawn above the chart.
  QString Title() const { return QString::fromStdString(scene_.Shown().title); }
  // The curves the legend names, in order.
  QStringList LegendEntries() const;
  // The points drawn on the chart's curves, all series together.
  int DrawnPoints() const;
  // Where a value of the data's series `series` is drawn, in the view's pixels.
  QPointF PositionOf(int series, double x, double y) const;
  // The point of a series drawn within a few pixels of a position of the view, as the series'
  // index and the point's; -1, -1 when there is none.
  std::pair<int, int> PointAt(const QPoint& viewPos) const;
  // The label of the point under a position of the view, shown as its tip; empty for none.
  QString PointTip(const QPoint& viewPos) const;
  // Back to the full range of the data.
  void ResetZoom();
  // The chart as a picture in a file, by the file's extension (PNG, SVG, PDF, BMP), laid out at
  // `size`; false with the reason in `error` when it cannot be written.
  bool SavePicture(const QString& path, QSize size, QString* error) const;
  // The file name the export proposes, and a caption under the title of the exported picture
  // (the instrument, the test and the date), so that a picture says where it comes from.
  void SetPictureNaming(const QString& fileName, const QString& caption) {
    pictureName_ = fileName;
    caption_ = caption;
  }
  // The chart as shown, onto the clipboard as an image.
  void CopyToClipboard();

 signals:
  // A click below the plot area, on the bottom axis, with the axis value under the pointer.
  void bottomAxisClicked(double value, Qt::KeyboardModifiers modifiers);
  // A click on a drawn point: the series' index and the point's.
  void pointClicked(int series, int point);
  // The person saved the chart as a picture into that file.
  void pictureSaved(const QString& path);

 protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void processRectZoom(QRect rect, QMouseEvent* event) override;

 private:
  void Draw(const Chart& data);
  void AskAndSavePicture();
  void PlaceCornerWidgets();
  // Moves the view by pixels: positive `dx` shows what lies to the right, positive `dy` what lies
  // above.
  void Pan(double dx, double dy);
  // Scales the ranges about their middles: a factor below 1 zooms in.
  void Zoom(double factor);
  // Ticks for the ranges shown after a zoom or a pan, then a new drawing.
  void RangesChanged();

  ChartScene scene_;
  Chart pending_;  // data given while the view was hidden
  bool hasPending_ = false;
  QPoint panFrom_;
  bool panning_ = false;
  QString pictureName_ = QStringLiteral("chart.png");
  QString caption_;
};

}  // namespace gc
