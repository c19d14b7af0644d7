#pragma once

#include <QtGlobal>
#include <string>

#include "shell/operator.h"

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace gc {

// The person at the screen, reached through Qt's modal message boxes and file dialogs.
class QtOperator : public Operator {
 public:
  explicit QtOperator(QWidget* parent = nullptr) : parent_(parent) {}
  void SetParent(QWidget* parent) { parent_ = parent; }

  void Warning(const std::string& text) override;
  StepAnswer StepWarning(const std::string& text) override;
  // Three buttons: load into the current test, start a new test with the scan, or cancel.
  InstrumentAnswer OtherInstrument(const std::string& text) override;
  bool Confirm(const std::string& text) override;
  std::optional<std::string> ChooseSaveFile(const FileDialogSettings& settings) override;
  std::optional<std::string> ChooseOpenFile(const FileDialogSettings& settings) override;
  void SetSubject(const std::string& subject) override { subject_ = subject; }
  std::string Subject() const override { return subject_; }

 private:
  QWidget* parent_;
  std::string subject_;  // of the command in progress, for the boxes' titles
};

}  // namespace gc
