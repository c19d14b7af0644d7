#include "gui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStyleFactory>
#include <QTimer>
#include <clocale>
#include <exception>
#include <initializer_list>
#include <stdexcept>

#include "dcf/comparison_chart.h"
#include "dcf/dcf_file.h"
#include "dcf/ozone_marks.h"
#include "gui/chart_export.h"
#include "gui/chart_view.h"
#include "gui/file_browser_panel.h"
#include "gui/labelled_memo.h"
#include "gui/line_grid_panel.h"
#include "gui/scan_printing.h"
#include "gui/warning_collector.h"
#include "process/processing_driver.h"
#include "render/report_command.h"
#include "report/save_command.h"
#include "scan/file_browser.h"
#include "scan/scan_chart.h"
#include "shell/line_grid.h"
#include "ui_main_window.h"
#include "uncertainty/uncertainty_lines.h"

namespace gc {

namespace {

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

void RenderEdit(QLineEdit* widget, const Edit& edit) {
  const QString text = Q(edit.text);
  if (widget->text() != text) widget->setText(text);
  if (widget->isEnabled() != edit.enabled) widget->setEnabled(edit.enabled);
  const int font = static_cast<int>(edit.font);
  if (widget->property("fontColour").toInt() != font) {
    widget->setProperty("fontColour", font);
    QPalette palette = widget->parentWidget()->palette();
    if (edit.font == FontColour::Red) palette.setColor(QPalette::Text, QColor(255, 0, 0));
    if (edit.font == FontColour::Green) palette.setColor(QPalette::Text, QColor(0, 128, 0));
    widget->setPalette(palette);
  }
}

void RenderCheck(QAbstractButton* widget, const CheckBox& box) {
  if (widget->isChecked() != box.checked) {
    const QSignalBlocker block(widget);
    widget->setChecked(box.checked);
  }
  if (widget->isEnabled() != box.enabled) widget->setEnabled(box.enabled);
}

void RenderButton(QAbstractButton* widget, const Button& button) {
  const QString caption = Q(button.caption);
  if (widget->text() != caption) widget->setText(caption);
  if (widget->isEnabled() != button.enabled) widget->setEnabled(button.enabled);
}

void RenderMemo(QPlainTextEdit* widget, const Memo& memo) {
  QString text;
  for (std::size_t i = 0; i < memo.lines.size(); ++i) {
    if (i) text += QLatin1Char('\n');
    text += Q(memo.lines[i]);
  }
  if (widget->toPlainText() != text) widget->setPlainText(text);
}

void RenderSpin(QSpinBox* widget, const std::string& text) {
  bool ok = false;
  const int value = Q(text).trimmed().toInt(&ok);
  if (ok && widget->value() != value) {
    const QSignalBlocker block(widget);
    widget->setValue(value);
  }
}

// Whether no checked cell holds a scan: Process would only skip every slit.
bool BuildLineListIsEmpty(const Model& m) {
  for (int slit = 0; slit < kSlitCount; ++slit)
    for (int slot = 1; slot <= kUsedSlots; ++slot)
      if (m.controls.LineGrid[slit][slot].checked && m.scanTable.at(slit, slot).InUse())
        return false;
  return true;
}

}  // namespace

void SetUpApplication() {
  // The application object has just set the C library's locale from the environment; numbers
  // keep '.' as their decimal point in whatever still formats or reads them through the C
  // library (the program's own formatting does so on its own).
  std::setlocale(LC_NUMERIC, "C");
  QApplication::setApplicationName(QStringLiteral("Spectrophotometer dispersion test."));
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  QFont font = QApplication::font();
  font.setPointSize(8);
  QApplication::setFont(font);
}

MainWindow::MainWindow(Model& model, Operator& op, QWidget* parent)
    : QMainWindow(parent), m_(model), op_(op), ui_(std::make_unique<Ui::MainWindow>()) {
  ui_->setupUi(this);
  setWindowTitle(QStringLiteral("Dispersion"));

  // The per-slit results are columns of figures.
  QFont memoFont(QStringLiteral("Courier New"));
  memoFont.setStyleHint(QFont::Monospace);
  memoFont.setFixedPitch(true);
  memoFont.setPointSize(9);
  for (QPlainTextEdit* memo : std::initializer_list<QPlainTextEdit*>{
           ui_->Slit0, ui_->Slit1, ui_->Slit2, ui_->Slit3, ui_->Slit4, ui_->Slit5, ui_->Absorp,
           ui_->Uncertainty, ui_->Fit}) {
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setFrameShape(QFrame::NoFrame);
    if (memo != ui_->Absorp && memo != ui_->Fit) memo->setFont(memoFont);
    if (memo->objectName().startsWith(QLatin1String("Slit")))
      memo->setPlaceholderText(QStringLiteral("This slit's lines appear after Process."));
  }
  ui_->Fit->setPlaceholderText(
      QStringLiteral("The slit-offset corrections appear after a Process with Cubic checked."));
  ui_->Absorp->setPlaceholderText(
      QStringLiteral("Each complete Process adds a line: the slit wavelengths at ZERO + CalStep "
                     "and the absorption sums."));

  grid_ = new LineGridPanel(ui_->Panel1);
  browser_ = new FileBrowserPanel({ui_->DriveComboBox1, ui_->DirectoryListBox1,
                                   ui_->FilterComboBox1, ui_->Files, ui_->OneDay, ui_->JD},
                                  this);

  cubicMenu_ = new QMenu(this);
  cubicMenu_->setObjectName(QStringLiteral("Cubic"));
  // The model's caption carries a misspelling that is only ever shown here.
  useCubic_ = cubicMenu_->addAction(QStringLiteral("Use cubic polynomial"));
  useCubic_->setObjectName(QStringLiteral("UseCubic"));
  useCubic_->setCheckable(true);
  useCubic_->setToolTip(QStringLiteral(
      "How many dispersion terms the reports evaluate (4 checked, 3 not); it does not choose "
      "the fit's mode, the Cubic box does."));

  BuildLayout();
  LabelControls();
  BuildMenus();
  ConnectActions();
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("StatusText"));
  statusBar()->addWidget(status_, 1);
  progress_ = new QProgressBar(this);
  progress_->setMaximumWidth(160);
  progress_->hide();
  statusBar()->addPermanentWidget(progress_);
  SetStatus(QStringLiteral("Choose the test's folder, then Load all (Ctrl+L)."));

  RestoreSettings();
  // Unless the splitters were restored, the chart takes three quarters of the height once the
  // window has its size, the result pages the rest.
  if (!restoredSplitters_) {
    QTimer::singleShot(0, this, [this] {
      const int height = results_->height();
      results_->setSizes({height * 3 / 4, height - height * 3 / 4});
      const int width = columns_->width();
      columns_->setSizes({170, width - 170});
    });
  }
  // The browser starts in the folder of the last start, or the program's current directory.
  if (m_.controls.Files.directory.empty()) {
    QString start = QDir::currentPath();
    if (!recentFolders_.isEmpty() && QFileInfo(recentFolders_.front()).isDir())
      start = recentFolders_.front();
    ChooseDirectory(start);
  } else {
    Render();
  }
}

void MainWindow::BuildLayout() {
  Ui::MainWindow& ui = *ui_;
  // Splitters between the browser, the chart and the grid, and between those and the result
  // pages; spare height goes to the chart.
  auto* grid = ui.formLayout;
  auto take = [grid](QLayout* layout) {
    grid->removeItem(layout);
    auto* holder = new QWidget;
    layout->setParent(nullptr);
    holder->setLayout(layout);
    return holder;
  };
  QWidget* browser = take(ui.browserColumn);
  browser->setObjectName(QStringLiteral("BrowserColumn"));
  QWidget* commands = take(ui.commandColumn);
  commands->setObjectName(QStringLiteral("CommandColumn"));
  QWidget* results = take(ui.resultArea);
  results->setObjectName(QStringLiteral("ResultArea"));
  grid->removeWidget(ui.PageControl2);

  // Browser | chart above the result pages; the grid and its commands at the right over the
  // whole height.
  columns_ = new QSplitter(Qt::Horizontal);
  columns_->setObjectName(QStringLiteral("ColumnSplitter"));
  columns_->addWidget(browser);
  columns_->addWidget(ui.PageControl2);
  columns_->setStretchFactor(0, 0);
  columns_->setStretchFactor(1, 1);
  columns_->setChildrenCollapsible(false);
  auto* left = new QSplitter(Qt::Vertical);
  left->setObjectName(QStringLiteral("ChartResultSplitter"));
  left->addWidget(columns_);
  left->addWidget(results);
  left->setStretchFactor(0, 1);
  left->setStretchFactor(1, 0);
  left->setChildrenCollapsible(false);
  rows_ = new QSplitter(Qt::Horizontal);
  rows_->setObjectName(QStringLiteral("GridSplitter"));
  rows_->addWidget(left);
  rows_->addWidget(commands);
  rows_->setStretchFactor(0, 1);
  rows_->setStretchFactor(1, 0);
  rows_->setChildrenCollapsible(false);
  grid->addWidget(rows_, 1, 0, 2, 3);
  grid->setRowStretch(1, 1);
  grid->setRowStretch(2, 0);
  results_ = left;
  // The browser widens with its splitter.
  for (QWidget* w : std::initializer_list<QWidget*>{ui.DriveComboBox1, ui.DirectoryListBox1,
                                                    ui.FilterComboBox1, ui.Files})
    w->setMaximumWidth(QWIDGETSIZE_MAX);
  // Let the chart's tabs show their full names rather than scroll.
  ui.PageControl2->tabBar()->setElideMode(Qt::ElideNone);
  ui.PageControl2->tabBar()->setExpanding(false);
}

void MainWindow::LabelControls() {
  Ui::MainWindow& ui = *ui_;
  // Captions that were internal names or misspellings, where they are only shown.
  ui.bnSerdyuchenko->setText(QStringLiteral("Serdyuchenko"));
  ui.selectDCF1->setText(QStringLiteral("DCF1..."));
  ui.selectDCF1->setToolTip(QStringLiteral("Choose the first constants file to compare"));
  ui.selectDCF2->setText(QStringLiteral("DCF2..."));
  ui.selectDCF2->setToolTip(QStringLiteral("Choose the second constants file to compare"));
  ui.BitBtn1->setToolTip(QStringLiteral("Save the chart as a picture (PNG, SVG, PDF or BMP)"));
  const QString colours = QStringLiteral(
      " Red: the start-up value, not read from the test's header file nor typed; green: read "
      "from the header file dsp.N or typed.");
  ui.ZERO->setToolTip(QStringLiteral("Zero step of the instrument.") + colours);
  ui.CalStep->setToolTip(QStringLiteral("Cal step of the instrument.") + colours);
  ui.InstN->setToolTip(QStringLiteral("Instrument number: the extension of the scan files"));
  ui.StepRange->setToolTip(
      QStringLiteral("Range of candidate cal steps in the report: CalStep - N to CalStep + N"));
  ui.StepRange->setPrefix(QStringLiteral("+-"));
  ui.O3T->setToolTip(QStringLiteral("Ozone temperature for the cross-sections, degrees Celsius"));
  ui.RadioGroup1->setToolTip(QStringLiteral("Ozone cross-section table of the absorption sums"));
  ui.NewDsp->setToolTip(
      QStringLiteral("Checked: Process fits all slits together through the grating model (cubic); "
                     "unchecked: a quadratic per slit"));
  ui.btnMarkForOzone->setToolTip(QStringLiteral(
      "Narrows the checked lines to the ozone region, in four stages (Ctrl+Z takes a stage back)"));
  ui.Process->setToolTip(QStringLiteral("Fit the checked lines (F5); right-click for options"));
  ui.Clear->setToolTip(QStringLiteral("Empty the grid, the scans and the results"));
  ui.Save->setToolTip(QStringLiteral("Write the reports (Ctrl+S)"));
  ui.PrintLine->setToolTip(QStringLiteral("Print the checked scans of lines 1 to 9 (Ctrl+P)"));

  auto* range = new QLabel(QStringLiteral("Step range"), this);
  range->setBuddy(ui.StepRange);
  ui.settingsRow->insertWidget(ui.settingsRow->indexOf(ui.StepRange), range);
  auto* temperature = new QLabel(QStringLiteral("O3 T (C)"), this);
  temperature->setBuddy(ui.O3T);
  ui.settingsRow->insertWidget(ui.settingsRow->indexOf(ui.O3T), temperature);
}

MainWindow::~MainWindow() {
  // The panels watch the widgets: they go before the widgets do.
  delete browser_;
  delete grid_;
}

template <typename F>
bool MainWindow::Act(F&& handler) {
  bool done = false;
  try {
    handler();
    done = true;
  } catch (const std::exception& e) {
    ReportException(QString::fromStdString(e.what()));
  } catch (...) {
    ReportException(QStringLiteral("Unknown error."));
  }
  Render();
  return done;
}

void MainWindow::ReportException(const QString& text) {
  if (reportException_) {
    reportException_(text);
    return;
  }
  QMessageBox::critical(this, QApplication::applicationName(), text, QMessageBox::Ok);
}

void MainWindow::ConnectActions() {
  Ui::MainWindow& ui = *ui_;
  Controls& c = m_.controls;

  // Instrument settings.
  connect(ui.ZERO, &QLineEdit::textEdited, this, [this, &c](const QString& text) {
    Act([&] {
      c.ZERO.text = text.toStdString();
      ZEROChange(m_);
    });
  });
  connect(ui.CalStep, &QLineEdit::textEdited, this, [this, &c](const QString& text) {
    Act([&] {
      c.CalStep.text = text.toStdString();
      CalStepChange(m_);
    });
  });
  connect(ui.StepRange, &QSpinBox::valueChanged, this, [this](int value) {
    Act([&] {
      m_.controls.UpDown2.position = value;
      m_.controls.StepRange.text = std::to_string(value);
    });
  });
  connect(ui.BassNPaur, &QRadioButton::toggled, this, [this, &c](bool checked) {
    Act([&] {
      c.BassNPaur.checked = checked;
      c.bnSerdyuchenko.checked = !checked;
    });
  });
  connect(ui.O3T, &QLineEdit::textEdited, this,
          [this, &c](const QString& text) { Act([&] { c.O3T.text = text.toStdString(); }); });

  // File browser.
  connect(browser_, &FileBrowserPanel::directoryChosen, this, &MainWindow::ChooseDirectory);
  connect(browser_, &FileBrowserPanel::directoryContentsChanged, this,
          [this] { Act([&] { RefreshFileList(m_); }); });
  connect(browser_, &FileBrowserPanel::filterChosen, this,
          [this](int entry) { Act([&] { FilterChange(m_, entry); }); });
  connect(browser_, &FileBrowserPanel::fileChosen, this, [this](int row) {
    Act([&] {
      m_.controls.Files.selected = row;
      const std::string name = row >= 0 && row < static_cast<int>(m_.controls.Files.names.size())
                                   ? m_.controls.Files.names[row]
                                   : std::string();
      if (FilesClick(m_, op_))
        SetStatus(QStringLiteral("Loaded %1 into slit %2, line %3.")
                      .arg(Q(name))
                      .arg(m_.currentSlit)
                      .arg(m_.currentSlot));
      else
        SetStatus(QStringLiteral("%1 was not loaded.").arg(Q(name)));
    });
  });
  connect(browser_, &FileBrowserPanel::oneDayClicked, this, [this, &c](bool checked) {
    Act([&] {
      c.OneDay.checked = checked;
      OneDayClick(m_);
    });
  });
  connect(browser_, &FileBrowserPanel::dayEdited, this, [this, &c](const QString& text) {
    Act([&] {
      c.JD.text = text.toStdString();
      JDChange(m_);
    });
  });

  // Charts.
  connect(ui.Graph, &ChartView::bottomAxisClicked, this, &MainWindow::GraphClickAxis);
  connect(ui.PrintLine, &QPushButton::clicked, this, &MainWindow::PrintLineClick);
  // The calibration report of the last run, beside Print.
  auto* report = new QPushButton(QStringLiteral("Report..."), ui.Graph);
  report->setObjectName(QStringLiteral("Report"));
  report->setProperty("corner", QStringLiteral("bottomRight"));
  report->setToolTip(
      QStringLiteral("Write the calibration report of the last Process as a PDF (Ctrl+R)"));
  connect(report, &QPushButton::clicked, this, &MainWindow::ReportCommand);
  // A click on a residual shows that line's scan on the Scan page.
  const std::array<ChartView*, 4> residualViews{ui.Chart1, ui.Chart2, ui.Chart3, ui.Chart4};
  for (std::size_t i = 0; i < residualViews.size(); ++i) {
    connect(residualViews[i], &ChartView::pointClicked, this, [this, i](int series, int point) {
      const auto& cells = residualCells_[i];
      if (series < 0 || series >= static_cast<int>(cells.size()) || point < 0 ||
          point >= static_cast<int>(cells[series].size()))
        return;
      ShowCellScan(cells[series][point].slit, cells[series][point].slot);
    });
  }
  connect(ui.selectDCF1, &QPushButton::clicked, this,
          [this] { Act([&] { selectDCF1Click(m_, op_); }); });
  connect(ui.selectDCF2, &QPushButton::clicked, this,
          [this] { Act([&] { selectDCF2Click(m_, op_); }); });
  connect(ui.showSlit0, &QCheckBox::clicked, this, [this, &c](bool checked) {
    Act([&] {
      c.showSlit0.checked = checked;
      showSlit0Click(m_);
    });
  });
  connect(ui.extended, &QCheckBox::clicked, this, [this, &c](bool checked) {
    Act([&] {
      c.extended.checked = checked;
      extendedClick(m_);
    });
  });
  connect(ui.BitBtn1, &QToolButton::clicked, this, &MainWindow::BitBtn1Click);
  connect(ui.PageControl2, &QTabWidget::currentChanged, this, [this](int page) {
    m_.controls.PageControl2.activePage = shownPage2_ = page;
    // The bitmap button's glyph comes from the icon theme, looked up when first needed.
    if (ui_->BitBtn1->icon().isNull() && ui_->PageControl2->currentWidget() == ui_->TabDcfDiff)
      ui_->BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
  });
  connect(ui.PageControl1, &QTabWidget::currentChanged, this,
          [this](int page) { m_.controls.PageControl1.activePage = shownPage1_ = page; });

  // Grid and commands.
  connect(grid_, &LineGridPanel::boxClicked, this,
          [this](int slit, int slot) { ChangeChecks([&] { GridBoxClick(m_, slit, slot); }); });
  connect(grid_, &LineGridPanel::showScanRequested, this, &MainWindow::ShowCellScan);
  connect(grid_, &LineGridPanel::cellMenuRequested, this, &MainWindow::CellMenu);
  connect(ui.SaveChecked, &QCheckBox::clicked, this,
          [this, &c](bool checked) { Act([&] { c.SaveChecked.checked = checked; }); });
  connect(ui.Process, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { cubicMenu_->popup(ui_->Process->mapToGlobal(at)); });
  connect(ui.Process, &QPushButton::clicked, this, &MainWindow::ProcessCommand);
  connect(useCubic_, &QAction::triggered, this, [this] { Act([&] { UseCubicClick(m_); }); });
  connect(ui.Clear, &QPushButton::clicked, this, &MainWindow::ClearCommand);
  connect(ui.Save, &QPushButton::clicked, this, &MainWindow::SaveCommand);
  connect(ui.btnMarkForOzone, &QPushButton::clicked, this,
          [this] { ChangeChecks([&] { MarkLinesForOzone(m_); }); });
  connect(ui.NewDsp, &QCheckBox::clicked, this,
          [this, &c](bool checked) { Act([&] { c.NewDsp.checked = checked; }); });

  // Dispersion-constants row.
  connect(ui.SaveDCF, &QCheckBox::clicked, this, [this, &c](bool checked) {
    Act([&] {
      c.SaveDCF.checked = checked;
      SaveDCFClick(m_, op_);
    });
  });
  connect(ui.Button2, &QPushButton::clicked, this, [this] { Act([&] { Button2Click(m_, op_); }); });
  connect(ui.Button1, &QPushButton::clicked, this, [this] { Act([&] { Button1Click(m_, op_); }); });
  connect(ui.DCFname, &QLineEdit::textEdited, this,
          [this, &c](const QString& text) { Act([&] { c.DCFname.text = text.toStdString(); }); });
}

void MainWindow::Render() {
  Ui::MainWindow& ui = *ui_;
  const Controls& c = m_.controls;

  RenderEdit(ui.ZERO, c.ZERO);
  RenderEdit(ui.CalStep, c.CalStep);
  RenderEdit(ui.InstN, c.InstN);
  RenderSpin(ui.StepRange, c.StepRange.text);
  RenderCheck(ui.Hg, c.Hg);
  RenderCheck(ui.cMax, c.cMax);
  if (ui.BassNPaur->isChecked() != c.BassNPaur.checked) {
    const QSignalBlocker block(ui.BassNPaur);
    ui.BassNPaur->setChecked(c.BassNPaur.checked);
    ui.bnSerdyuchenko->setChecked(!c.BassNPaur.checked);
  }
  RenderEdit(ui.O3T, c.O3T);

  browser_->Render(c);
  RenderSpin(ui.ScanLength, c.ScanLength.text);
  RenderCheck(ui.cMan, c.cMan);

  ui.Graph->Show(c.Graph);
  // The residual charts per slit, with units and the band of a good fit.
  const std::array<std::pair<ChartView*, const Chart*>, 4> residualCharts{{{ui.Chart1, &c.Chart1},
                                                                           {ui.Chart2, &c.Chart2},
                                                                           {ui.Chart3, &c.Chart3},
                                                                           {ui.Chart4, &c.Chart4}}};
  static constexpr std::array<std::pair<ResidualAxis, const char*>, 4> kAxes{
      {{ResidualAxis::Slit, "Slit"},
       {ResidualAxis::Line, "Line slot"},
       {ResidualAxis::Step, "Line centre (steps, cal-step corrected)"},
       {ResidualAxis::Wavelength, "Wavelength (A)"}}};
  for (std::size_t i = 0; i < residualCharts.size(); ++i) {
    ResidualDisplay display = BuildResidualDisplay(m_, *residualCharts[i].second, kAxes[i].first);
    // "Fitiing" in the design's titles is a misspelling that is only ever shown.
    QString title = Q(display.chart.title);
    title.replace(QStringLiteral("Fitiing"), QStringLiteral("Fitting"));
    display.chart.title = title.toStdString();
    display.chart.bottom.title = kAxes[i].second;
    display.chart.left.title = "Residual (A)";
    if (kAxes[i].first == ResidualAxis::Slit || kAxes[i].first == ResidualAxis::Line)
      display.chart.bottom.increment = 1;
    residualCharts[i].first->Show(display.chart);
    residualCells_[i] = std::move(display.cells);
  }
  ui.Chart5->Show(c.Chart5);
  RenderCheck(ui.showSlit0, c.showSlit0);
  RenderCheck(ui.extended, c.extended);

  grid_->Render(c, m_.fileNames);
  RenderCheck(ui.SaveChecked, c.SaveChecked);
  RenderButton(ui.Process, c.Process);
  if (useCubic_->isChecked() != c.UseCubic.checked) {
    const QSignalBlocker block(useCubic_);
    useCubic_->setChecked(c.UseCubic.checked);
  }
  RenderButton(ui.Clear, c.Clear);
  RenderButton(ui.Save, c.Save);
  saveAction_->setEnabled(c.Save.enabled);
  undoAction_->setEnabled(!history_.Empty());

  const std::array<QPlainTextEdit*, kSlitCount> slitMemos{ui.Slit0, ui.Slit1, ui.Slit2,
                                                          ui.Slit3, ui.Slit4, ui.Slit5};
  for (int slit = 0; slit < kSlitCount; ++slit) RenderMemo(slitMemos[slit], c.SlitMemos[slit]);
  RenderMemo(ui.Absorp, c.Absorp);
  RenderMemo(ui.Uncertainty, c.Uncertainty);
  RenderMemo(ui.Fit, c.Fit);
  RenderCheck(ui.SaveDCF, c.SaveDCF);
  RenderButton(ui.Button2, c.Button2);
  RenderEdit(ui.DCFname, c.DCFname);
  RenderButton(ui.Button1, c.Button1);
  RenderEdit(ui.OldDCFname, c.OldDCFname);
  RenderCheck(ui.NewDsp, c.NewDsp);
  RenderButton(ui.btnMarkForOzone, c.btnMarkForOzone);

  if (c.PageControl2.activePage != shownPage2_) {
    shownPage2_ = c.PageControl2.activePage;
    ui.PageControl2->setCurrentIndex(shownPage2_);
  }
  if (c.PageControl1.activePage != shownPage1_) {
    shownPage1_ = c.PageControl1.activePage;
    ui.PageControl1->setCurrentIndex(shownPage1_);
  }
  RenderResultLabels();
  UpdateTitle();
}

void MainWindow::RenderResultLabels() {
  Ui::MainWindow& ui = *ui_;
  // The Abs. memo gains a line per complete run and loses them all on Clear.
  if (m_.controls.Absorp.lines.size() < absNotes_.size())
    absNotes_.resize(m_.controls.Absorp.lines.size());
  auto show = [](LabelledMemo* memo, const MemoLabels& labels) {
    memo->SetRowNames(labels.rows);
    memo->SetRowTips(labels.tips);
    memo->SetColumnHeads(labels.heads);
  };
  const std::array<LabelledMemo*, kSlitCount> slitMemos{ui.Slit0, ui.Slit1, ui.Slit2,
                                                        ui.Slit3, ui.Slit4, ui.Slit5};
  for (int slit = 0; slit < kSlitCount; ++slit) show(slitMemos[slit], SlitMemoLabels(m_, slit));
  show(ui.Fit, FitMemoLabels(m_));
  show(ui.Absorp, AbsMemoLabels(absNotes_));
}

void MainWindow::UpdateTitle() {
  // "Dispersion - test185 - instrument 185": the test's folder and the instrument of its scans.
  QString title = QStringLiteral("Dispersion");
  const QString folder = QDir(Q(m_.controls.Files.directory)).dirName();
  if (!folder.isEmpty()) title += QStringLiteral(" - ") + folder;
  const QString instrument = Q(m_.controls.InstN.text).trimmed();
  if (!instrument.isEmpty() && instrument != QStringLiteral("---"))
    title += QStringLiteral(" - instrument ") + instrument;
  if (windowTitle() != title) setWindowTitle(title);
}

QString MainWindow::StatusText() const {
  return status_->text();
}

void MainWindow::SetStatus(const QString& text) {
  status_->setText(text);
  status_->setToolTip(text);
}

bool MainWindow::Confirm(const QString& question) {
  if (confirm_) return confirm_(question);
  return QMessageBox::question(this, QApplication::applicationName(), question,
                               QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

void MainWindow::ChooseDirectory(const QString& path) {
  Act([&] {
    // The reader relies on the working directory being the one shown.
    QDir::setCurrent(path);
    ChangeDirectory(m_, path.toStdString());
  });
  // A folder that cannot be listed (gone, no permission) says so and is not remembered.
  const std::string& listError = m_.controls.Files.listError;
  if (!listError.empty()) {
    SetStatus(Q(listError));
    return;
  }
  RememberFolder(path);
  SetStatus(QStringLiteral("%1: %2 files listed.")
                .arg(QDir::toNativeSeparators(path))
                .arg(m_.controls.Files.names.size()));
}

void MainWindow::LoadAll() {
  const std::size_t total = m_.controls.Files.names.size();
  int stored = 0;
  QStringList refused;
  progress_->setRange(0, static_cast<int>(total));
  progress_->setValue(0);
  progress_->show();
  {
    WarningCollector collect(op_);
    Act([&] {
      LoadListedFiles(m_, collect, [&](const std::string& name, bool ok) {
        if (ok)
          ++stored;
        else
          refused << Q(name);
        progress_->setValue(progress_->value() + 1);
        SetStatus(QStringLiteral("Loading %1 of %2...").arg(progress_->value()).arg(total));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
      });
    });
  }
  progress_->hide();
  QString text = QStringLiteral("Loaded %1 of %2 files from %3.")
                     .arg(stored)
                     .arg(total)
                     .arg(QDir::toNativeSeparators(Q(m_.controls.Files.directory)));
  if (!refused.isEmpty())
    text += QStringLiteral(" Not stored: ") + refused.join(QStringLiteral(", ")) + QLatin1Char('.');
  SetStatus(text);
}

void MainWindow::ProcessCommand() {
  // With nothing to fit, one message instead of a warning for every slit.
  if (BuildLineListIsEmpty(m_)) {
    op_.Warning("Nothing to process: load scan files (Load all, Ctrl+L) and check their lines.");
    return;
  }
  const RunNote note = NoteRun(m_, QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
  const std::size_t absLines = m_.controls.Absorp.lines.size();
  bool done = false;
  RefreshOldTest();
  {
    WarningCollector collect(op_);
    done = Act([&] {
      m_.controls.Uncertainty.lines.clear();  // a run that stops leaves no stale figures
      ProcessClick(m_, collect);
      ShowUncertainty(m_);
    });
  }
  if (m_.controls.Absorp.lines.size() > absLines) absNotes_.push_back(note);
  RenderResultLabels();
  unsaved_ = m_.controls.Save.enabled;
  if (done) {
    SetStatus(QStringLiteral("Processed at %1: %2.").arg(note.time, Describe(note)));
  } else {
    SetStatus(QStringLiteral("Process stopped at %1 by an error; the pages show only what it "
                             "reached, and Save waits for a complete run.")
                  .arg(note.time));
  }
}

void MainWindow::SaveCommand() {
  bool saved = false;
  Act([&] { saved = SaveClick(m_, op_); });
  if (!saved) return;
  unsaved_ = false;
  QStringList files;
  for (const std::string& name : SaveFileNames(m_))
    files << QDir::toNativeSeparators(QFileInfo(Q(name)).absoluteFilePath());
  SetStatus(QStringLiteral("Saved: ") + files.join(QStringLiteral(", ")));
}

void MainWindow::ReportCommand() {
  std::optional<std::string> written;
  Act([&] { written = ReportClick(m_, op_); });
  if (written)
    SetStatus(QStringLiteral("Calibration report written: ") +
              QDir::toNativeSeparators(QFileInfo(Q(*written)).absoluteFilePath()));
}

void MainWindow::ClearCommand() {
  if (m_.lineCount > 0 &&
      !Confirm(QStringLiteral("Clear the grid, the loaded scans and the results of this test?")))
    return;
  Act([&] { ClearClick(m_); });
  unsaved_ = false;
  history_.Clear();
  SetStatus(QStringLiteral("Cleared."));
}

void MainWindow::ChangeChecks(const std::function<void()>& change) {
  history_.Push(m_);
  Act(change);
}

void MainWindow::Undo() {
  if (history_.Undo(m_)) SetStatus(QStringLiteral("The last change of the checks is undone."));
  Render();
}

void MainWindow::CheckAll() {
  ChangeChecks([&] { CheckAllLines(m_); });
  SetStatus(QStringLiteral("Every usable line is checked; MK O3 starts again."));
}

void MainWindow::ShowCellScan(int slit, int slot) {
  const LineScan& scan = m_.scanTable.at(slit, slot);
  if (!scan.InUse()) return;
  Act([&] {
    ShowScan(m_, scan);
    m_.controls.PageControl2.activePage = 0;
  });
  SetStatus(QStringLiteral("Scan page: %1 (slit %2, line %3).")
                .arg(Q(m_.fileNames[slit][slot]))
                .arg(slit)
                .arg(slot));
}

void MainWindow::CellMenu(int slit, int slot, const QPoint& globalPos) {
  QMenu menu(this);
  QAction* show = menu.addAction(QStringLiteral("Show scan"));
  show->setEnabled(m_.scanTable.at(slit, slot).InUse());
  QAction* toggle = menu.addAction(GridBox(m_, slit, slot).checked ? QStringLiteral("Uncheck")
                                                                   : QStringLiteral("Check"));
  QAction* chosen = menu.exec(globalPos);
  if (chosen == show) ShowCellScan(slit, slot);
  if (chosen == toggle) ChangeChecks([&] { GridBoxClick(m_, slit, slot); });
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (unsaved_ && !Confirm(QStringLiteral("The results of the last Process are not saved. "
                                          "Close all the same?"))) {
    event->ignore();
    return;
  }
  StoreSettings();
  event->accept();
}

ChartView& MainWindow::ComparisonChart() {
  return *ui_->Chart5;
}

QPrinter& MainWindow::Printer() {
  if (!printer_) {
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // Without a printer on the system the dialog offers printing into a PDF file.
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
      printer_->setOutputFormat(QPrinter::PdfFormat);
      printer_->setOutputFileName(QDir::current().filePath(QStringLiteral("scans.pdf")));
    }
  }
  return *printer_;
}

void MainWindow::PrintLineClick() {
  Act([this] {
    Chart& graph = m_.controls.Graph;
    PrepareGraphForPrint(graph);
    try {
      QPrintDialog dialog(&Printer(), this);
      if (dialog.exec() == QDialog::Accepted) PrintCheckedScans(m_, Printer());
    } catch (...) {
      RestoreGraphAfterPrint(graph);
      throw;
    }
    RestoreGraphAfterPrint(graph);
  });
}

void MainWindow::GraphClickAxis(double value, Qt::KeyboardModifiers modifiers) {
  // Alt and a click on the step axis read the selected scan again with its centre set by hand.
  if (!(modifiers & Qt::AltModifier)) return;
  Act([&] {
    m_.manualCentre = value;
    FilesClick(m_, op_);
  });
}

void MainWindow::BitBtn1Click() {
  Act([this] {
    SaveChartBitmap(m_, op_, [this](const Chart& chart, const std::string& path) {
      ui_->Chart5->Show(chart);
      QString error;
      if (!WriteChartPicture(*ui_->Chart5, QString::fromStdString(path), &error))
        throw std::runtime_error(error.toStdString());
      SetStatus(QStringLiteral("Chart saved: ") + QString::fromStdString(FullPath(path)));
    });
  });
}

}  // namespace gc
