// The main window's menu bar and keys, and its dialogs for the candidate cal steps and About.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>
#include <stdexcept>

#include "gui/main_window.h"
#include "report/operational_constants.h"
#include "report/save_settings.h"
#include "shell/version.h"
#include "ui_main_window.h"

namespace gc {

// Builds each menu and key, and adds two push buttons into the form's columns. A menu item, its
// key and its button all run the same window command.
void MainWindow::BuildMenus() {
  Ui::MainWindow& ui = *ui_;
  // Each action gets an object name, a shortcut only when the key sequence is not empty, and its
  // slot on triggered. The action is returned for the few that are kept or changed afterwards.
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
        // A cancelled dialog returns an empty path, so nothing changes. The dialog starts in the
        // working directory, which ChooseDirectory sets to the folder shown.
        const QString path = QFileDialog::getExistingDirectory(
            this, QStringLiteral("Choose the test's folder"), QDir::currentPath());
        if (!path.isEmpty()) ChooseDirectory(path);
      },
      "OpenFolder");
  // The submenu starts empty; RebuildRecentMenu fills it from the remembered folders and disables
  // it while there are none.
  recentMenu_ = file->addMenu(QStringLiteral("&Recent folders"));
  add(
      file, QStringLiteral("&Load all"), QKeySequence(Qt::CTRL | Qt::Key_L), [this] { LoadAll(); },
      "LoadAll");
  file->addSeparator();
  // Kept so ShowResultState can enable Save only while the shown results are current.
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
  // The action mirrors the form's Cubic box: choosing it clicks the box only when the two differ,
  // so the box's own handlers run as for a real click.
  QAction* cubic = add(
      process, QStringLiteral("&Cubic fit of all slits together (the Cubic box)"), QKeySequence(),
      [this, &ui](bool checked) {
        if (ui.NewDsp->isChecked() != checked) ui.NewDsp->click();
      },
      "CubicAction");
  cubic->setCheckable(true);
  // Keeps the check mark in step however the box changes. QAction::setChecked does not emit
  // triggered, so this does not click the box again.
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
  // Inserted at the index after the file list, so the button sits right under it in the column.
  ui.browserColumn->insertWidget(ui.browserColumn->indexOf(ui.Files) + 1, loadAll);
  auto* checkAll = new QPushButton(QStringLiteral("Check all"), this);
  checkAll->setObjectName(QStringLiteral("CheckAllButton"));
  checkAll->setToolTip(QStringLiteral(
      "Check every usable line again and start MK O3 from its first stage (Ctrl+Z undoes it)"));
  connect(checkAll, &QPushButton::clicked, this, [this] { CheckAll(); });
  // Inserted at the spacer's own index, so the button goes above the spacer, after the grid's
  // other commands.
  ui.commandColumn->insertWidget(ui.commandColumn->indexOf(ui.commandSpacer) + 0, checkAll);
  // Both are Tab stops where they stand: Load all after the file list, Check all after the
  // grid's commands.
  for (QPushButton* button : {loadAll, checkAll}) button->setFocusPolicy(Qt::StrongFocus);
  // The new buttons are chained after the file list and after Clear, so Tab moves to each from the
  // widget before it.
  QWidget::setTabOrder(ui.Files, loadAll);
  QWidget::setTabOrder(ui.Clear, checkAll);
}

// Fills a read-only view with one formatted block per candidate cal step, computed from the
// current model and its save settings. Any std::exception, including the one thrown here, is
// reported and no dialog opens.
void MainWindow::PreviewCalSteps() {
  QString text;
  try {
    if (!m_.controls.Save.enabled)
      throw std::runtime_error("The candidate cal steps need a Process that fitted the slits.");
    const SaveSettings settings = ReadSaveSettings(m_);
    // Blocks follow the order CandidateCalSteps gives; an empty list gives an empty view rather
    // than an error.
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
  // A fixed-pitch font without wrapping keeps the blocks' columns aligned; the style hint lets Qt
  // pick another monospace font where Courier New is missing.
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::Monospace);
  font.setPointSize(9);
  view->setFont(font);
  layout->addWidget(view);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
  // The Close button has the reject role, so rejected ends the modal exec; the dialog is destroyed
  // when the method returns.
  connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  dialog.resize(760, 520);
  dialog.exec();
}

void MainWindow::ShowAbout() {
  // The version string fills the %1 in the bold title.
  QMessageBox::about(
      this, QStringLiteral("About gratingcal"),
      QStringLiteral("<b>gratingcal %1</b><p>Evaluates the dispersion test of a six-slit grating "
                     "ozone spectrophotometer: scan files of lamp lines to per-slit wavelength "
                     "polynomials, absorption coefficients, reports and dispersion-constants "
                     "files.</p>")
          .arg(QString::fromStdString(ProgramVersion())));
}

}  // namespace gc
