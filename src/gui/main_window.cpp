#include "gui/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QStatusBar>
#include <QStyleFactory>
#include <clocale>
#include <exception>

#include "gui/chart_pages.h"
#include "gui/chart_view.h"
#include "gui/file_browser_panel.h"
#include "gui/line_grid_panel.h"
#include "gui/result_pages.h"
#include "ui_main_window.h"

namespace gc {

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
    : QMainWindow(parent),
      m_(model),
      op_(op),
      ui_(std::make_unique<Ui::MainWindow>()),
      controls_(this, [this](const std::function<void()>& handler) { Act(handler); }) {
  ui_->setupUi(this);
  setWindowTitle(QStringLiteral("Dispersion"));

  results_ = std::make_unique<ResultPages>(*ui_);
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

  splitters_ = SplitWindow(*ui_);
  BuildMenus();
  charts_ = new ChartPages(*ui_, this);
  BindControls();
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("StatusText"));
  statusBar()->addWidget(status_, 1);
  progress_ = new QProgressBar(this);
  progress_->setMaximumWidth(160);
  progress_->hide();
  statusBar()->addPermanentWidget(progress_);
  SetStatus(QStringLiteral("Choose the test's folder, then Load all (Ctrl+L)."));

  RestoreSettings();
  if (!restoredSplitters_) SetFirstSizes(splitters_);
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

MainWindow::~MainWindow() {
  // The panels watch the widgets: they go before the widgets do.
  delete browser_;
  delete grid_;
}

bool MainWindow::Act(const std::function<void()>& handler) {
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

void MainWindow::Render() {
  controls_.Render();
}

void MainWindow::ReportException(const QString& text) {
  if (reportException_) {
    reportException_(text);
    return;
  }
  QMessageBox::critical(this, QApplication::applicationName(), text, QMessageBox::Ok);
}

bool MainWindow::Confirm(const QString& question) {
  if (confirm_) return confirm_(question);
  return QMessageBox::question(this, QApplication::applicationName(), question,
                               QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

void MainWindow::UpdateTitle() {
  // "Dispersion - test185 - instrument 185": the test's folder and the instrument of its scans.
  QString title = QStringLiteral("Dispersion");
  const QString folder = QDir(QString::fromStdString(m_.controls.Files.directory)).dirName();
  if (!folder.isEmpty()) title += QStringLiteral(" - ") + folder;
  const QString instrument = QString::fromStdString(m_.controls.InstN.text).trimmed();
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

}  // namespace gc
