#include "gui/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QStatusBar>
#include <QStyleFactory>
#include <clocale>
#include <exception>

#include "gui/chart_pages.h"
#include "gui/chart_view.h"
#include "gui/elided_label.h"
#include "gui/file_browser_panel.h"
#include "gui/labelled_memo.h"
#include "gui/line_grid_panel.h"
#include "gui/result_pages.h"
#include "gui/result_table.h"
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
  // The model's caption carries a misspelling that is only ever shown here; the window names
  // what the item does, apart from the Cubic box's fit mode.
  useCubic_ = cubicMenu_->addAction(QStringLiteral("Reports evaluate 4 dispersion terms"));
  useCubic_->setObjectName(QStringLiteral("UseCubic"));
  useCubic_->setCheckable(true);
  useCubic_->setToolTip(QStringLiteral(
      "How many dispersion terms the reports evaluate (4 checked, 3 not); it does not choose "
      "the fit's mode, the Cubic box does."));

  splitters_ = SplitWindow(*ui_);
  staleBanner_ = new QLabel(this);
  staleBanner_->setObjectName(QStringLiteral("OutOfDate"));
  staleBanner_->setWordWrap(true);
  staleBanner_->setStyleSheet(
      QStringLiteral("QLabel { background: #fff3c4; color: #7a4b00; border: 1px solid #d9a400; "
                     "padding: 2px 4px; font-weight: bold; }"));
  staleBanner_->hide();
  ui_->resultArea->insertWidget(0, staleBanner_);
  BuildMenus();
  charts_ = new ChartPages(*ui_, this);
  BindControls();
  ShowFocus();
  for (ChartView* view :
       {ui_->Graph, ui_->Chart1, ui_->Chart2, ui_->Chart3, ui_->Chart4, ui_->Chart5})
    connect(view, &ChartView::pictureSaved, this, [this](const QString& path) {
      SetStatus(QStringLiteral("Chart saved: ") + QDir::toNativeSeparators(path));
    });
  QWidget::setTabOrder(ui_->Graph, charts_->ReportButton());
  status_ = new ElidedLabel(this);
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

void MainWindow::ShowFocus() {
  // The charts and the result texts take the keyboard focus (arrows scroll and zoom, Ctrl+C
  // copies); a frame in the highlight colour shows which one has it.
  const QString chart = QStringLiteral(
      "QGraphicsView { border: 2px solid transparent; } "
      "QGraphicsView:focus { border: 2px solid palette(highlight); }");
  for (ChartView* view :
       {ui_->Graph, ui_->Chart1, ui_->Chart2, ui_->Chart3, ui_->Chart4, ui_->Chart5})
    view->setStyleSheet(chart);
  const QString text = QStringLiteral(
      "QPlainTextEdit { border: 2px solid transparent; } "
      "QPlainTextEdit:focus { border: 2px solid palette(highlight); }");
  ui_->Uncertainty->setStyleSheet(text);
  // The result tables: the same frame, and cells with room on both sides of their figures.
  const QString table = QStringLiteral(
      "QTableWidget { border: 2px solid transparent; } "
      "QTableWidget:focus { border: 2px solid palette(highlight); } "
      "QTableWidget::item { padding: 0px 3px; }");
  for (ResultTable* view : results_->Tables()) view->setStyleSheet(table);
}

void MainWindow::NameChartPictures() {
  // "fit-vs-lines_185_2026-12-14.png", captioned "instrument 185, test185, 2026-12-14".
  const QString instrument = QString::fromStdString(m_.instrumentNumber);
  const QString date = QDate::currentDate().toString(Qt::ISODate);
  const QString folder = QDir(QString::fromStdString(TestDirectory(m_))).dirName();
  QString caption = instrument.isEmpty() ? QString() : QStringLiteral("instrument ") + instrument;
  for (const QString& part : {folder, date})
    if (!part.isEmpty()) caption += (caption.isEmpty() ? QString() : QStringLiteral(", ")) + part;
  const std::pair<ChartView*, const char*> views[] = {
      {ui_->Graph, "scan"},          {ui_->Chart1, "fit-vs-slits"}, {ui_->Chart2, "fit-vs-lines"},
      {ui_->Chart3, "fit-vs-steps"}, {ui_->Chart4, "fit-vs-wl"},    {ui_->Chart5, "dcf-diff"}};
  for (const auto& [view, page] : views) {
    QString name = QString::fromLatin1(page);
    if (!instrument.isEmpty()) name += QLatin1Char('_') + instrument;
    name += QLatin1Char('_') + date + QStringLiteral(".png");
    view->SetPictureNaming(QDir(QString::fromStdString(TestDirectory(m_))).filePath(name), caption);
  }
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

bool MainWindow::Confirm(const QString& title, const QString& question) {
  if (confirm_) return confirm_(question);
  return QMessageBox::question(this, title, question, QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

bool MainWindow::ConfirmSave(const QString& title, const QString& question) {
  if (confirm_) return confirm_(question);
  return QMessageBox::warning(this, title, question, QMessageBox::Save | QMessageBox::Cancel,
                              QMessageBox::Cancel) == QMessageBox::Save;
}

void MainWindow::UpdateTitle() {
  // "Dispersion - test185 - instrument 185": the folder the test's scans came from and their
  // instrument; while no scan is stored, the folder being browsed.
  QString title = QStringLiteral("Dispersion");
  const QString folder = QDir(QString::fromStdString(TestDirectory(m_))).dirName();
  if (!folder.isEmpty()) title += QStringLiteral(" - ") + folder;
  const QString instrument = QString::fromStdString(m_.controls.InstN.text).trimmed();
  if (!m_.testDirectory.empty() && !instrument.isEmpty() && instrument != QStringLiteral("---"))
    title += QStringLiteral(" - instrument ") + instrument;
  if (windowTitle() != title) setWindowTitle(title);
}

QString MainWindow::StatusText() const {
  return status_->FullText();
}

void MainWindow::SetStatus(const QString& text) {
  status_->SetFullText(text);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (!SettleUnsaved(QStringLiteral("Close with unsaved results?"),
                     QStringLiteral("The results of the last Process are not saved."))) {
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
