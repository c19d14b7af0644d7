#pragma once

#include <QObject>
#include <array>
#include <vector>

#include "fit/residual_charts.h"
#include "shell/model.h"

QT_BEGIN_NAMESPACE
class QLabel;
class QPushButton;
namespace Ui {
class MainWindow;
}
QT_END_NAMESPACE

namespace gc {

class ChartView;
class ElidedLabel;

// The chart pages: the scan with its Print and Report buttons, the four residual charts, and the
// difference of two dispersion-constants files. The residual charts are drawn per slit with
// units and the band of a good fit; a click on a residual asks for that line's scan.
class ChartPages : public QObject {
  Q_OBJECT

 public:
  ChartPages(Ui::MainWindow& ui, QObject* parent);

  // The calibration report of the last run, in the scan chart's corner beside Print.
  QPushButton* ReportButton() const { return report_; }
  const std::array<ChartView*, 4>& ResidualViews() const { return residualViews_; }
  // Draws the model's residual charts as the window shows them.
  void ShowResiduals(const Model& m);
  // The line under the scan chart that says what the figures of its red centre mark are.
  void ShowScanCaption(const Model& m);
  // The line under the comparison chart that says how to fill it, while it is not filled.
  void ShowComparisonHint(const Model& m);
  // The person turned to another page.
  void PageShown();

 signals:
  // A click on the residual of a line.
  void cellScanRequested(int slit, int slot);

 private:
  Ui::MainWindow& ui_;
  QPushButton* report_;
  ElidedLabel* scanCaption_;
  QLabel* comparisonHint_;
  std::array<ChartView*, 4> residualViews_;
  // The cells of the points drawn on the four residual charts.
  std::array<std::vector<std::vector<PointCell>>, 4> residualCells_;
};

}  // namespace gc
