// The window's one table of controls: every widget bound to the model's control it shows, with
// what the person's action on it does. The table renders the model and connects the widgets.
#include <QAction>
#include <QMenu>
#include <QPushButton>

#include "dcf/comparison_chart.h"
#include "dcf/dcf_file.h"
#include "dcf/ozone_marks.h"
#include "gui/chart_pages.h"
#include "gui/chart_view.h"
#include "gui/file_browser_panel.h"
#include "gui/labelled_memo.h"
#include "gui/line_grid_panel.h"
#include "gui/main_window.h"
#include "gui/result_pages.h"
#include "gui/warning_titles.h"
#include "process/processing_driver.h"
#include "report/save_command.h"
#include "scan/file_browser.h"
#include "shell/line_grid.h"
#include "ui_main_window.h"

namespace gc {

// Each entry pairs a widget of the generated form with the control in m_.controls that it shows.
// Where given, the lambda runs the handler for the person's action. A Show with only a lambda adds
// a render step that has no widget of its own.
void MainWindow::BindControls() {
  Ui::MainWindow& ui = *ui_;
  Controls& c = m_.controls;
  ControlTable& t = controls_;

  // Instrument settings.
  t.Bind(ui.ZERO, c.ZERO, [this] { ZEROChange(m_); });
  t.Bind(ui.CalStep, c.CalStep, [this] { CalStepChange(m_); });
  t.Show(ui.InstN, c.InstN);
  // StepRange is bound together with c.UpDown2 in one entry.
  t.Bind(ui.StepRange, c.StepRange, c.UpDown2);
  t.Show(ui.Hg, c.Hg);
  t.Show(ui.cMax, c.cMax);
  // One entry binds both widgets of this pair to their two controls.
  t.Bind(ui.BassNPaur, ui.bnSerdyuchenko, c.BassNPaur, c.bnSerdyuchenko);
  t.Bind(ui.O3T, c.O3T);

  // The file browser.
  t.Show([this] { browser_->Render(m_.controls); });
  // The browser panel's signals are connected directly, not through the table. Their handlers run
  // inside Act.
  connect(browser_, &FileBrowserPanel::directoryChosen, this, &MainWindow::ChooseDirectory);
  connect(browser_, &FileBrowserPanel::directoryContentsChanged, this,
          [this] { Act([&] { RefreshFileList(m_); }); });
  connect(browser_, &FileBrowserPanel::filterChosen, this,
          [this](int entry) { Act([&] { FilterChange(m_, entry); }); });
  connect(browser_, &FileBrowserPanel::fileChosen, this, &MainWindow::ChooseFile);
  connect(browser_, &FileBrowserPanel::oneDayClicked, this, [this](bool checked) {
    Act([&] {
      // Copied into the model before OneDayClick, which works from the model rather than the
      // widget.
      m_.controls.OneDay.checked = checked;
      OneDayClick(m_);
    });
  });
  connect(browser_, &FileBrowserPanel::dayEdited, this, [this](const QString& text) {
    Act([&] {
      // Same order for the day text: model first, then JDChange.
      m_.controls.JD.text = text.toStdString();
      JDChange(m_);
    });
  });
  t.Show(ui.ScanLength, c.ScanLength);
  t.Show(ui.cMan, c.cMan);

  // The chart pages.
  t.Show(ui.Graph, c.Graph);
  connect(ui.Graph, &ChartView::bottomAxisClicked, this, &MainWindow::GraphClickAxis);
  t.Command(ui.PrintLine, [this] { PrintLineClick(); });
  t.Command(charts_->ReportButton(), [this] { ReportCommand(); });
  t.Show([this] { charts_->ShowResiduals(m_); });
  connect(charts_, &ChartPages::cellScanRequested, this, &MainWindow::ShowCellScan);
  t.Show(ui.Chart5, c.Chart5);
  t.Command(ui.selectDCF1, [this] {
    // Each constants-file selection titles its fallback warnings with this subject while the
    // handler runs.
    WarningSubject subject(op_, "Constants file not compared");
    Act([&] { selectDCF1Click(m_, op_); });
  });
  t.Command(ui.selectDCF2, [this] {
    WarningSubject subject(op_, "Constants file not compared");
    Act([&] { selectDCF2Click(m_, op_); });
  });
  t.Bind(ui.showSlit0, c.showSlit0, [this] { showSlit0Click(m_); });
  t.Bind(ui.extended, c.extended, [this] { extendedClick(m_); });
  t.Command(ui.BitBtn1, [this] { BitBtn1Click(); });

  // The line grid and its commands.
  t.Show([this] { grid_->Render(m_.controls, m_.fileNames); });
  connect(grid_, &LineGridPanel::boxClicked, this, [this](int slit, int slot) {
    ChangeChecks([&] { GridBoxClick(m_, slit, slot); });
    // A checked box in a cell without a file name gets a status hint. BuildLineListIsEmpty skips
    // such cells as well.
    if (m_.fileNames[slit][slot].empty() && GridBox(m_, slit, slot).checked)
      SetStatus(QStringLiteral("Slit %1, line %2 holds no scan: its tick takes no part in "
                               "Process.")
                    .arg(slit)
                    .arg(slot));
  });
  connect(grid_, &LineGridPanel::showScanRequested, this, &MainWindow::ShowCellScan);
  connect(grid_, &LineGridPanel::cellMenuRequested, this, &MainWindow::CellMenu);
  t.Bind(ui.SaveChecked, c.SaveChecked);
  t.Command(ui.Process, c.Process, [this] { ProcessCommand(); });
  // Right-clicking Process opens the cubic menu at the click point, mapped to screen coordinates.
  connect(ui.Process, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { cubicMenu_->popup(ui_->Process->mapToGlobal(at)); });
  // useCubic_ is the menu's action, not a widget of the form.
  t.Command(useCubic_, c.UseCubic, [this] { UseCubicClick(m_); });
  t.Command(ui.Clear, c.Clear, [this] { ClearCommand(); });
  t.Command(ui.Save, c.Save, [this] { SaveCommand(); });
  // Undo is enabled on each render from whether the history has entries.
  t.Show([this] { undoAction_->setEnabled(!history_.Empty()); });

  // The result pages and the dispersion-constants row.
  for (int slit = 0; slit < kSlitCount; ++slit)
    t.Show(results_->SlitMemos()[slit], c.SlitMemos[slit]);
  t.Show(ui.Absorp, c.Absorp);
  t.Show(ui.Uncertainty, c.Uncertainty);
  t.Show(ui.Fit, c.Fit);
  t.Bind(ui.SaveDCF, c.SaveDCF, [this] { SaveDCFClick(m_, op_); });
  t.Command(ui.Button2, c.Button2, [this] { Act([&] { Button2Click(m_, op_); }); });
  t.Bind(ui.DCFname, c.DCFname);
  t.Command(ui.Button1, c.Button1, [this] {
    WarningSubject subject(op_, "Old constants file");
    Act([&] { Button1Click(m_, op_); });
  });
  t.Show(ui.OldDCFname, c.OldDCFname);
  t.Bind(ui.NewDsp, c.NewDsp);
  t.Command(ui.btnMarkForOzone, c.btnMarkForOzone, [this] { MarkOzoneCommand(); });

  // The pages shown, names beside the results, and the window's title.
  t.Bind(ui.PageControl2, c.PageControl2, [this] { charts_->PageShown(); });
  t.Bind(ui.PageControl1, c.PageControl1);
  // The last steps render displays derived from the model: labels, captions, the comparison hint,
  // result state, title and chart picture names.
  t.Show([this] { results_->ShowLabels(m_); });
  t.Show([this] { charts_->ShowScanCaption(m_); });
  t.Show([this] { charts_->ShowComparisonHint(m_); });
  t.Show([this] { ShowResultState(); });
  t.Show([this] { UpdateTitle(); });
  t.Show([this] { NameChartPictures(); });
}

}  // namespace gc
