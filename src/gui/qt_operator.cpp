/*
 * Carries out the Operator interface with modal Qt message boxes and file dialogs parented to the
 * stored widget. Every box takes its title from WarningTitle applied to the message and to the
 * subject set for the command in progress, so SetSubject before a command gives all its boxes
 * their titles. The save and open choosers share one dialog builder that differs only in its
 * accept mode. A cancelled dialog, or one with no selected file, yields an empty optional.
 */
#include "gui/qt_operator.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include "gui/warning_titles.h"

namespace gc {

namespace {

// fromStdString reads the bytes as UTF-8.
QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

// A name holding * or ? becomes a name filter rather than the preselected file.
bool HasWildcard(const std::string& name) {
  return name.find_first_of("*?") != std::string::npos;
}

// Both choosers come here, and `save` picks the accept mode. The result is the first selected
// path.
std::optional<std::string> RunFileDialog(QWidget* parent, const FileDialogSettings& s, bool save) {
  QFileDialog dialog(parent, Q(s.title));
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // The open dialog takes a new name too: the chart bitmap is saved through it, and a constants
  // file that cannot be opened is the handler's to ignore.
  dialog.setFileMode(QFileDialog::AnyFile);
  // The overwrite question follows the settings: with confirmOverwrite false, an existing file is
  // replaced without asking.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !s.confirmOverwrite);
  if (!s.initialDirectory.empty()) dialog.setDirectory(Q(s.initialDirectory));
  if (!s.defaultExtension.empty()) dialog.setDefaultSuffix(Q(s.defaultExtension));
  // A file name with wildcards ("dcf*.185", "*.bmp") narrows the listing, as such a name does in
  // the dialogs of the system the files come from; the full listing stays one choice away.
  QStringList filters;
  // For a wildcard name and a description, the list is the name's mask, then "description (mask)",
  // then the catch-all.
  if (HasWildcard(s.fileName)) filters << Q(s.fileName);
  if (!s.filterDescription.empty())
    filters << QStringLiteral("%1 (%2)").arg(Q(s.filterDescription), Q(s.filterMask));
  // The catch-all is added only when another filter exists, so with neither a mask nor a
  // description no filter is set and the dialog lists everything.
  if (!filters.isEmpty()) {
    filters << QStringLiteral("All files (*)");
    dialog.setNameFilters(filters);
  }
  // Only a plain name is preselected, because a wildcard name has already gone into the filters.
  if (!s.fileName.empty() && !HasWildcard(s.fileName)) dialog.selectFile(Q(s.fileName));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front().toStdString();
}

}  // namespace

void QtOperator::Warning(const std::string& text) {
  QMessageBox::warning(parent_, WarningTitle(text, subject_), Q(text), QMessageBox::Ok);
}

// Ok is the default button. Any answer but Ignore counts as Ok.
StepAnswer QtOperator::StepWarning(const std::string& text) {
  const auto answer = QMessageBox::warning(parent_, WarningTitle(text, subject_), Q(text),
                                           QMessageBox::Ok | QMessageBox::Ignore, QMessageBox::Ok);
  return answer == QMessageBox::Ignore ? StepAnswer::Ignore : StepAnswer::Ok;
}

// The answer is read from clickedButton after exec, by comparing button identity. Cancel is both
// the default and the escape button, so Enter and Esc leave the test as it was, and any other way
// out also returns Cancel. The object names make the two custom buttons findable by name.
InstrumentAnswer QtOperator::OtherInstrument(const std::string& text) {
  QMessageBox box(QMessageBox::Warning, WarningTitle(text, subject_), Q(text),
                  QMessageBox::NoButton, parent_);
  box.setInformativeText(
      QStringLiteral("Loading it into this test mixes two instruments' scans. A new test clears "
                     "the grid and the results first. Cancel leaves everything as it was."));
  QPushButton* load = box.addButton(QStringLiteral("Load into this test"), QMessageBox::AcceptRole);
  QPushButton* fresh = box.addButton(QStringLiteral("Start a new test"), QMessageBox::ActionRole);
  QPushButton* cancel = box.addButton(QMessageBox::Cancel);
  load->setObjectName(QStringLiteral("LoadAnyway"));
  fresh->setObjectName(QStringLiteral("NewTest"));
  box.setDefaultButton(cancel);
  box.setEscapeButton(cancel);
  box.exec();
  if (box.clickedButton() == load) return InstrumentAnswer::LoadAnyway;
  if (box.clickedButton() == fresh) return InstrumentAnswer::NewTest;
  return InstrumentAnswer::Cancel;
}

// No is the default, so Enter declines; only an explicit Yes returns true.
bool QtOperator::Confirm(const std::string& text) {
  return QMessageBox::question(parent_, WarningTitle(text, subject_), Q(text),
                               QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

std::optional<std::string> QtOperator::ChooseSaveFile(const FileDialogSettings& settings) {
  return RunFileDialog(parent_, settings, true);
}

std::optional<std::string> QtOperator::ChooseOpenFile(const FileDialogSettings& settings) {
  return RunFileDialog(parent_, settings, false);
}

}  // namespace gc
