#include "gui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStyleFactory>
#include <exception>
#include <stdexcept>

#include "dcf/comparison_chart.h"
#include "dcf/dcf_file.h"
#include "dcf/ozone_marks.h"
#include "gui/chart_export.h"
#include "gui/file_browser_panel.h"
#include "gui/line_grid_panel.h"
#include "gui/scan_printing.h"
#include "process/processing_driver.h"
#include "report/save_command.h"
#include "scan/file_browser.h"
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

}  // namespace

void SetUpApplication() {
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
  for (QPlainTextEdit* memo : {ui_->Slit0, ui_->Slit1, ui_->Slit2, ui_->Slit3, ui_->Slit4,
                               ui_->Slit5, ui_->Absorp, ui_->Uncertainty, ui_->Fit}) {
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setFrameShape(QFrame::NoFrame);
    if (memo != ui_->Absorp && memo != ui_->Fit) memo->setFont(memoFont);
  }

  grid_ = new LineGridPanel(ui_->Panel1);
  browser_ = new FileBrowserPanel({ui_->DriveComboBox1, ui_->DirectoryListBox1,
                                   ui_->FilterComboBox1, ui_->Files, ui_->OneDay, ui_->JD},
                                  this);

  cubicMenu_ = new QMenu(this);
  cubicMenu_->setObjectName(QStringLiteral("Cubic"));
  useCubic_ = cubicMenu_->addAction(Q(m_.controls.UseCubic.caption));
  useCubic_->setObjectName(QStringLiteral("UseCubic"));
  useCubic_->setCheckable(true);

  ConnectActions();

  // The browser starts in the program's current directory.
  if (m_.controls.Files.directory.empty())
    Act([this] { ChangeDirectory(m_, QDir::currentPath().toStdString()); });
  else
    Render();
}

MainWindow::~MainWindow() {
  // The panels watch the widgets: they go before the widgets do.
  delete browser_;
  delete grid_;
}

template <typename F>
void MainWindow::Act(F&& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    ReportException(QString::fromStdString(e.what()));
  } catch (...) {
    ReportException(QStringLiteral("Unknown error."));
  }
  Render();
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
  connect(browser_, &FileBrowserPanel::directoryChosen, this, [this](const QString& path) {
    Act([&] {
      // The reader relies on the working directory being the one shown.
      QDir::setCurrent(path);
      ChangeDirectory(m_, path.toStdString());
    });
  });
  connect(browser_, &FileBrowserPanel::directoryContentsChanged, this,
          [this] { Act([&] { RefreshFileList(m_); }); });
  connect(browser_, &FileBrowserPanel::filterChosen, this,
          [this](int entry) { Act([&] { FilterChange(m_, entry); }); });
  connect(browser_, &FileBrowserPanel::fileChosen, this, [this](int row) {
    Act([&] {
      m_.controls.Files.selected = row;
      FilesClick(m_, op_);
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
          [this](int slit, int slot) { Act([&] { GridBoxClick(m_, slit, slot); }); });
  connect(ui.SaveChecked, &QCheckBox::clicked, this,
          [this, &c](bool checked) { Act([&] { c.SaveChecked.checked = checked; }); });
  connect(ui.Process, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { cubicMenu_->popup(ui_->Process->mapToGlobal(at)); });
  connect(ui.Process, &QPushButton::clicked, this, [this] {
    Act([&] {
      m_.controls.Uncertainty.lines.clear();  // a run that stops leaves no stale figures
      ProcessClick(m_, op_);
      ShowUncertainty(m_);
    });
  });
  connect(useCubic_, &QAction::triggered, this, [this] { Act([&] { UseCubicClick(m_); }); });
  connect(ui.Clear, &QPushButton::clicked, this, [this] { Act([&] { ClearClick(m_); }); });
  connect(ui.Save, &QPushButton::clicked, this, [this] { Act([&] { SaveClick(m_, op_); }); });
  connect(ui.btnMarkForOzone, &QPushButton::clicked, this,
          [this] { Act([&] { MarkLinesForOzone(m_); }); });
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
  ui.Chart1->Show(c.Chart1);
  ui.Chart2->Show(c.Chart2);
  ui.Chart3->Show(c.Chart3);
  ui.Chart4->Show(c.Chart4);
  ui.Chart5->Show(c.Chart5);
  RenderCheck(ui.showSlit0, c.showSlit0);
  RenderCheck(ui.extended, c.extended);

  grid_->Render(c);
  RenderCheck(ui.SaveChecked, c.SaveChecked);
  RenderButton(ui.Process, c.Process);
  if (useCubic_->isChecked() != c.UseCubic.checked) {
    const QSignalBlocker block(useCubic_);
    useCubic_->setChecked(c.UseCubic.checked);
  }
  RenderButton(ui.Clear, c.Clear);
  RenderButton(ui.Save, c.Save);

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
      if (!WriteChartBitmap(*ui_->Chart5, QString::fromStdString(path)))
        throw std::runtime_error("The chart could not be written to " + path + ".");
    });
  });
}

}  // namespace gc
