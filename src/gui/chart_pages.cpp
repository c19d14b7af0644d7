#include "gui/chart_pages.h"

#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <utility>

#include "gui/chart_view.h"
#include "ui_main_window.h"

namespace gc {

namespace {

// The residual charts' bottom axes and their titles.
constexpr std::array<std::pair<ResidualAxis, const char*>, 4> kResidualAxes{
    {{ResidualAxis::Slit, "Slit"},
     {ResidualAxis::Line, "Line slot"},
     {ResidualAxis::Step, "Line centre (steps, cal-step corrected)"},
     {ResidualAxis::Wavelength, "Wavelength (A)"}}};

const Chart& ResidualChart(const Controls& c, std::size_t i) {
  const std::array<const Chart*, 4> charts{&c.Chart1, &c.Chart2, &c.Chart3, &c.Chart4};
  return *charts[i];
}

}  // namespace

ChartPages::ChartPages(Ui::MainWindow& ui, QObject* parent)
    : QObject(parent), ui_(ui), residualViews_{ui.Chart1, ui.Chart2, ui.Chart3, ui.Chart4} {
  report_ = new QPushButton(QStringLiteral("Report..."), ui.Graph);
  report_->setFocusPolicy(Qt::StrongFocus);  // a Tab stop right after the chart
  report_->setObjectName(QStringLiteral("Report"));
  report_->setProperty("corner", QStringLiteral("bottomRight"));
  report_->setToolTip(
      QStringLiteral("Write the calibration report of the last Process as a PDF (Ctrl+R)"));

  // Let the chart's tabs show their full names rather than scroll.
  ui.PageControl2->tabBar()->setElideMode(Qt::ElideNone);
  ui.PageControl2->tabBar()->setExpanding(false);

  for (std::size_t i = 0; i < residualViews_.size(); ++i) {
    connect(residualViews_[i], &ChartView::pointClicked, this, [this, i](int series, int point) {
      const auto& cells = residualCells_[i];
      if (series < 0 || series >= static_cast<int>(cells.size()) || point < 0 ||
          point >= static_cast<int>(cells[series].size()))
        return;
      emit cellScanRequested(cells[series][point].slit, cells[series][point].slot);
    });
  }
}

void ChartPages::ShowResiduals(const Model& m) {
  for (std::size_t i = 0; i < residualViews_.size(); ++i) {
    const auto [axis, axisTitle] = kResidualAxes[i];
    ResidualDisplay display = BuildResidualDisplay(m, ResidualChart(m.controls, i), axis);
    // "Fitiing" in the design's titles is a misspelling that is only ever shown.
    QString title = QString::fromStdString(display.chart.title);
    title.replace(QStringLiteral("Fitiing"), QStringLiteral("Fitting"));
    display.chart.title = title.toStdString();
    display.chart.bottom.title = axisTitle;
    display.chart.left.title = "Residual (A)";
    if (axis == ResidualAxis::Slit || axis == ResidualAxis::Line)
      display.chart.bottom.increment = 1;
    residualViews_[i]->Show(display.chart);
    residualCells_[i] = std::move(display.cells);
  }
}

void ChartPages::PageShown() {
  // The bitmap button's glyph comes from the icon theme, looked up when first needed.
  if (ui_.BitBtn1->icon().isNull() && ui_.PageControl2->currentWidget() == ui_.TabDcfDiff)
    ui_.BitBtn1->setIcon(ui_.BitBtn1->style()->standardIcon(QStyle::SP_DialogSaveButton));
}

}  // namespace gc
