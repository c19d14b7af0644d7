/*
 * Sets up and fills the extra widgets of the main window's chart pages around the ChartView views
 * of the designer form. These are a Report button on the scan chart, a caption under the scan and
 * a hint on the comparison page. ShowResiduals redraws the four residual charts from the Model and
 * stores the cell behind each drawn point. The click handlers made in the constructor read those
 * stored cells to turn a click on a point into cellScanRequested with that point's slit and slot.
 * A click before the first ShowResiduals finds no cells and does nothing.
 */
#include "gui/chart_pages.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <utility>

#include "gui/chart_view.h"
#include "gui/elided_label.h"
#include "ui_main_window.h"

namespace gc {

namespace {

// The residual charts' bottom axes and their titles.
constexpr std::array<std::pair<ResidualAxis, const char*>, 4> kResidualAxes{
    {{ResidualAxis::Slit, "Slit"},
     {ResidualAxis::Line, "Line slot"},
     {ResidualAxis::Step, "Line centre (steps, cal-step corrected)"},
     {ResidualAxis::Wavelength, "Wavelength (A)"}}};

// Index 0 to 3 maps to Chart1 to Chart4, in the same order as kResidualAxes and residualViews_; no
// index beyond 3 is checked.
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
  // ChartView::PlaceCornerWidgets reads this property and sets the button in the chart's bottom
  // right corner, moving the chart's bottom margin clear of it.
  report_->setProperty("corner", QStringLiteral("bottomRight"));
  report_->setToolTip(
      QStringLiteral("Write the calibration report of the last Process as a PDF (Ctrl+R)"));

  scanCaption_ = new ElidedLabel(ui.TabScan);
  scanCaption_->setObjectName(QStringLiteral("ScanCaption"));
  scanCaption_->setContentsMargins(4, 1, 4, 1);
  ui.scanPageLayout->addWidget(scanCaption_);
  // Hidden until ShowScanCaption has text to show.
  scanCaption_->hide();

  comparisonHint_ = new QLabel(ui.TabDcfDiff);
  comparisonHint_->setObjectName(QStringLiteral("ComparisonHint"));
  comparisonHint_->setTextFormat(Qt::PlainText);
  comparisonHint_->setWordWrap(true);
  comparisonHint_->setContentsMargins(4, 2, 4, 2);
  comparisonHint_->setStyleSheet(QStringLiteral("QLabel { background: #eef3fb; }"));
  ui.dcfPageLayout->addWidget(comparisonHint_);

  // Let the chart's tabs show their full names rather than scroll.
  ui.PageControl2->tabBar()->setElideMode(Qt::ElideNone);
  ui.PageControl2->tabBar()->setExpanding(false);

  for (std::size_t i = 0; i < residualViews_.size(); ++i) {
    // i is captured by value, so each view's clicks read the cells of its own chart.
    connect(residualViews_[i], &ChartView::pointClicked, this, [this, i](int series, int point) {
      const auto& cells = residualCells_[i];
      // Series and point are checked against the cells stored by the last ShowResiduals, so a
      // click on a point with no stored cell is ignored.
      if (series < 0 || series >= static_cast<int>(cells.size()) || point < 0 ||
          point >= static_cast<int>(cells[series].size()))
        return;
      emit cellScanRequested(cells[series][point].slit, cells[series][point].slot);
    });
  }
}

void ChartPages::ShowResiduals(const Model& m) {
  for (std::size_t i = 0; i < residualViews_.size(); ++i) {
    // Entry i of kResidualAxes gives chart i its bottom axis kind and title.
    const auto [axis, axisTitle] = kResidualAxes[i];
    ResidualDisplay display = BuildResidualDisplay(m, ResidualChart(m.controls, i), axis);
    // "Fitiing" in the design's titles is a misspelling that is only ever shown.
    QString title = QString::fromStdString(display.chart.title);
    title.replace(QStringLiteral("Fitiing"), QStringLiteral("Fitting"));
    display.chart.title = title.toStdString();
    display.chart.bottom.title = axisTitle;
    display.chart.left.title = "Residual (A)";
    // Slits and line slots are whole numbers, so these axes tick in steps of 1.
    if (axis == ResidualAxis::Slit || axis == ResidualAxis::Line)
      display.chart.bottom.increment = 1;
    residualViews_[i]->Show(display.chart);
    // Kept per chart in series and point order, the same indices pointClicked reports.
    residualCells_[i] = std::move(display.cells);
  }
}

void ChartPages::ShowScanCaption(const Model& m) {
  // The mark's box reads "9118.9   -1.1 ": the line's centre, then its distance from where the
  // scan expected it (its first step + 150), or "???" where the scan starts at step 1.
  const Series& mark = m.controls.Graph.Get(SeriesId::CentreMark);
  QString text;
  if (!mark.points.empty()) {
    const QStringList figures = QString::fromStdString(mark.points.front().label)
                                    .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (!figures.isEmpty()) {
      text = QStringLiteral("Red mark: line centre at step %1").arg(figures[0]);
      if (figures.size() > 1 && figures[1] != QStringLiteral("???"))
        text += QStringLiteral(", %1 steps from the expected centre (first step + 150)")
                    .arg(figures[1]);
      else
        text += QStringLiteral("; no expected centre (\"???\": the scan starts at step 1)");
      text += QLatin1Char('.');
    }
  }
  // The text is set only when it changed; an empty text (no mark, or a label of spaces) hides the
  // caption.
  if (scanCaption_->FullText() != text) scanCaption_->SetFullText(text);
  scanCaption_->setVisible(!text.isEmpty());
}

void ChartPages::ShowComparisonHint(const Model& m) {
  bool drawn = false;
  // The hint is built only while every slit's difference series on Chart5 is empty.
  for (int slit = 0; slit < kSlitCount; ++slit)
    drawn = drawn || !m.controls.Chart5.Get(SlitDifferenceSeries(slit)).points.empty();
  QString text;
  if (!drawn) {
    text = QStringLiteral(
        "This page draws two constants files against each other: DCF1 minus DCF2, in "
        "micrometer steps of DCF1, against wavelength. ");
    // The hint names DCF2 when DCF2 is chosen and DCF1 is not; every other case gets the general
    // instructions.
    if (!m.dcf2Name.empty() && m.dcf1Name.empty())
      text += QStringLiteral(
                  "DCF2 is %1. Save with \"Save new coeff.\" checked to draw the new "
                  "constants against it, or choose DCF1... for another file.")
                  .arg(QString::fromStdString(m.dcf2Name));
    else
      text += QStringLiteral(
          "Choose both with DCF1... and DCF2..., or Process with a file in \"Compare new DCF "
          "to\" and Save with \"Save new coeff.\" checked: the new constants become DCF1 and "
          "the compared file DCF2.");
  }
  if (comparisonHint_->text() != text) comparisonHint_->setText(text);
  // Once a difference is drawn the text is empty and the hint is hidden.
  comparisonHint_->setVisible(!text.isEmpty());
}

void ChartPages::PageShown() {
  // The bitmap button's glyph comes from the icon theme, looked up when first needed.
  if (ui_.BitBtn1->icon().isNull() && ui_.PageControl2->currentWidget() == ui_.TabDcfDiff)
    ui_.BitBtn1->setIcon(ui_.BitBtn1->style()->standardIcon(QStyle::SP_DialogSaveButton));
}

}  // namespace gc
