// The main window's menu bar, its dialogs for the candidate cal steps and About, and the settings
// remembered from one start of the program to the next.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QVBoxLayout>
#include <exception>
#include <stdexcept>

#include "gui/main_window.h"
#include "process/old_test.h"
#include "report/operational_constants.h"
#include "report/save_settings.h"
#include "shell/version.h"
#include "ui_main_window.h"
#include "uncertainty/uncertainty_lines.h"

namespace gc {

namespace {

constexpr int kRecentFolders = 8;

QSettings Settings() {
  return QSettings(QStringLiteral("gratingcal"), QStringLiteral("gratingcal"));
}

}  // namespace

void MainWindow::BuildMenus() {
  Ui::MainWindow& ui = *ui_;
  auto add = [this](QMenu* menu, const QString& text, const QKeySequence& keys, auto slot,
                    const char* name) {
    QAction* action = menu->addAction(text);
    action->setObjectName(QString::fromLatin1(name));
    if (!keys.isEmpty()) action->setShortcut(keys);
    connect(action, &QAction::triggered, this, slot);
    return action;
  };

  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  add(
      file, QStringLiteral("Open &folder..."), QKeySequence::Open,
      [this] {
        const QString path = QFileDialog::getExistingDirectory(
            this, QStringLiteral("Choose the test's folder"), QDir::currentPath());
        if (!path.isEmpty()) ChooseDirectory(path);
      },
      "OpenFolder");
  recentMenu_ = file->addMenu(QStringLiteral("&Recent folders"));
  add(
      file, QStringLiteral("&Load all"), QKeySequence(Qt::CTRL | Qt::Key_L), [this] { LoadAll(); },
      "LoadAll");
  file->addSeparator();
  saveAction_ = add(
      file, QStringLiteral("&Save"), QKeySequence::Save, [this] { SaveCommand(); }, "SaveAction");
  add(
      file, QStringLiteral("&Print scans..."), QKeySequence::Print, [this] { PrintLineClick(); },
      "PrintAction");
  add(
      file, QStringLiteral("Calibration &report (PDF)..."), QKeySequence(Qt::CTRL | Qt::Key_R),
      [this] { ReportCommand(); }, "ReportAction");
  file->addSeparator();
  add(
      file, QStringLiteral("&Quit"), QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { close(); },
      "QuitAction");

  QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
  undoAction_ = add(
      edit, QStringLiteral("&Undo check change"), QKeySequence::Undo, [this] { Undo(); },
      "UndoAction");
  add(
      edit, QStringLiteral("&Check all"), QKeySequence(), [this] { CheckAll(); }, "CheckAllAction");
  add(
      edit, QStringLiteral("C&lear test..."), QKeySequence(), [this] { ClearCommand(); },
      "ClearAction");

  QMenu* process = menuBar()->addMenu(QStringLiteral("&Process"));
  add(
      process, QStringLiteral("&Process"), QKeySequence(Qt::Key_F5), [this] { ProcessCommand(); },
      "ProcessAction");
  QAction* cubic = add(
      process, QStringLiteral("&Cubic (fit all slits together)"), QKeySequence(),
      [this, &ui](bool checked) {
        if (ui.NewDsp->isChecked() != checked) ui.NewDsp->click();
      },
      "CubicAction");
  cubic->setCheckable(true);
  connect(ui.NewDsp, &QCheckBox::toggled, cubic, &QAction::setChecked);
  process->addAction(useCubic_);
  add(
      process, QStringLiteral("Compare with &test..."), QKeySequence(),
      [this] { CompareWithTest(); }, "CompareWithTestAction");
  add(
      process, QStringLiteral("&MK O3 (next stage)"), QKeySequence(),
      [this, &ui] { ui.btnMarkForOzone->click(); }, "MarkOzoneAction");

  // Reports: what a save would write, before it is written.
  QMenu* reports = menuBar()->addMenu(QStringLiteral("&Reports"));
  reports->setObjectName(QStringLiteral("ReportsMenu"));
  add(
      reports, QStringLiteral("Candidate &cal steps..."), QKeySequence(),
      [this] { PreviewCalSteps(); }, "PreviewCalSteps");

  QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
  add(
      help, QStringLiteral("&About"), QKeySequence(), [this] { ShowAbout(); }, "AboutAction");

  // Buttons for the commands that had none: Load all under the file list, Check all beside the
  // grid's commands.
  auto* loadAll = new QPushButton(QStringLiteral("Load all"), this);
  loadAll->setObjectName(QStringLiteral("LoadAllButton"));
  loadAll->setToolTip(QStringLiteral("Load every listed file in name order (Ctrl+L)"));
  connect(loadAll, &QPushButton::clicked, this, [this] { LoadAll(); });
  ui.browserColumn->insertWidget(ui.browserColumn->indexOf(ui.Files) + 1, loadAll);
  auto* checkAll = new QPushButton(QStringLiteral("Check all"), this);
  checkAll->setObjectName(QStringLiteral("CheckAllButton"));
  checkAll->setToolTip(QStringLiteral(
      "Check every usable line again and start MK O3 from its first stage (Ctrl+Z undoes it)"));
  connect(checkAll, &QPushButton::clicked, this, [this] { CheckAll(); });
  ui.commandColumn->insertWidget(ui.commandColumn->indexOf(ui.commandSpacer) + 0, checkAll);
}

void MainWindow::CompareWithTest() {
  const QString path = QFileDialog::getExistingDirectory(
      this, QStringLiteral("Choose the old test's folder to compare with"),
      QString::fromStdString(m_.controls.Files.directory));
  if (path.isEmpty()) return;
  const OldTestRun old = ProcessOldTest(path.toStdString(), m_);
  if (!old.model) {
    op_.Warning("The old test " + path.toStdString() + " cannot be processed: " + old.error);
    return;
  }
  m_.oldTest = old.model;
  if (m_.processedCubic >= 0) ShowUncertainty(m_);  // says itself what it cannot show
  Render();
  SetStatus(QStringLiteral("Comparing with the old test %1 (%2 fit, %3 warnings); see the Unc. "
                           "page%4.")
                .arg(QDir::toNativeSeparators(path), old.model->processedCubic == 1
                                                         ? QStringLiteral("cubic")
                                                         : QStringLiteral("quadratic"))
                .arg(old.warnings.size())
                .arg(m_.processedCubic >= 0 ? QString() : QStringLiteral(" after Process")));
}

void MainWindow::RefreshOldTest() {
  if (!m_.oldTest || m_.oldTest->processedCubic == (m_.controls.NewDsp.checked ? 1 : 0)) return;
  const OldTestRun old = ProcessOldTest(m_.oldTest->controls.Files.directory, m_);
  if (old.model)
    m_.oldTest = old.model;
  else
    m_.oldTest.reset();
}

void MainWindow::PreviewCalSteps() {
  QString text;
  try {
    if (!m_.controls.Save.enabled)
      throw std::runtime_error("The candidate cal steps need a Process that fitted the slits.");
    const SaveSettings settings = ReadSaveSettings(m_);
    for (int d : CandidateCalSteps(settings))
      text +=
          QString::fromStdString(FormatOperationalBlock(ComputeOperationalBlock(m_, settings, d)));
  } catch (const std::exception& e) {
    ReportException(QString::fromStdString(e.what()));
    return;
  }
  QDialog dialog(this);
  dialog.setObjectName(QStringLiteral("CalStepPreview"));
  dialog.setWindowTitle(QStringLiteral("Candidate cal steps (as the report will list them)"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* view = new QPlainTextEdit(text, &dialog);
  view->setReadOnly(true);
  view->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::Monospace);
  font.setPointSize(9);
  view->setFont(font);
  layout->addWidget(view);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
  connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  dialog.resize(760, 520);
  dialog.exec();
}

void MainWindow::ShowAbout() {
  QMessageBox::about(
      this, QStringLiteral("About gratingcal"),
      QStringLiteral("<b>gratingcal %1</b><p>Evaluates the dispersion test of a six-slit grating "
                     "ozone spectrophotometer: scan files of lamp lines to per-slit wavelength "
                     "polynomials, absorption coefficients, reports and dispersion-constants "
                     "files.</p>")
          .arg(QString::fromStdString(ProgramVersion())));
}

void MainWindow::RestoreSettings() {
  QSettings settings = Settings();
  recentFolders_ = settings.value(QStringLiteral("recentFolders")).toStringList();
  if (settings.contains(QStringLiteral("serdyuchenko"))) {
    const bool serdyuchenko = settings.value(QStringLiteral("serdyuchenko")).toBool();
    m_.controls.BassNPaur.checked = !serdyuchenko;
    m_.controls.bnSerdyuchenko.checked = serdyuchenko;
  }
  if (settings.contains(QStringLiteral("o3Temperature")))
    m_.controls.O3T.text = settings.value(QStringLiteral("o3Temperature")).toString().toStdString();
  const QByteArray geometry = settings.value(QStringLiteral("geometry")).toByteArray();
  if (!geometry.isEmpty()) restoreGeometry(geometry);
  const QByteArray columns = settings.value(QStringLiteral("columnSplitter")).toByteArray();
  if (!columns.isEmpty()) columns_->restoreState(columns);
  const QByteArray rows = settings.value(QStringLiteral("rowSplitter")).toByteArray();
  if (!rows.isEmpty()) rows_->restoreState(rows);
  const QByteArray results = settings.value(QStringLiteral("resultSplitter")).toByteArray();
  if (!results.isEmpty()) restoredSplitters_ = results_->restoreState(results);
  RebuildRecentMenu();
}

void MainWindow::StoreSettings() const {
  QSettings settings = Settings();
  settings.setValue(QStringLiteral("recentFolders"), recentFolders_);
  settings.setValue(QStringLiteral("serdyuchenko"), !m_.controls.BassNPaur.checked);
  settings.setValue(QStringLiteral("o3Temperature"), QString::fromStdString(m_.controls.O3T.text));
  settings.setValue(QStringLiteral("geometry"), saveGeometry());
  settings.setValue(QStringLiteral("columnSplitter"), columns_->saveState());
  settings.setValue(QStringLiteral("rowSplitter"), rows_->saveState());
  settings.setValue(QStringLiteral("resultSplitter"), results_->saveState());
}

void MainWindow::RememberFolder(const QString& path) {
  const QString folder = QDir(path).absolutePath();
  recentFolders_.removeAll(folder);
  recentFolders_.prepend(folder);
  while (recentFolders_.size() > kRecentFolders) recentFolders_.removeLast();
  QSettings settings = Settings();
  settings.setValue(QStringLiteral("recentFolders"), recentFolders_);
  RebuildRecentMenu();
}

void MainWindow::RebuildRecentMenu() {
  if (!recentMenu_) return;
  recentMenu_->clear();
  for (const QString& folder : recentFolders_) {
    QAction* action = recentMenu_->addAction(QDir::toNativeSeparators(folder));
    connect(action, &QAction::triggered, this, [this, folder] { ChooseDirectory(folder); });
  }
  recentMenu_->setEnabled(!recentFolders_.isEmpty());
}

}  // namespace gc
