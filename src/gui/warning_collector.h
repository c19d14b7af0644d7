#pragma once

#include <string>
#include <vector>

#include "shell/operator.h"

namespace gc {

// Stands between a handler and the person for one command: the warnings it gives are kept and
// shown together in one box when the command is over, instead of one modal box after another.
// Questions and file dialogs still go to the person at once.
class WarningCollector : public Operator {
 public:
  explicit WarningCollector(Operator& person) : person_(person) {}
  // Shows what was kept, if anything: a single warning as it is, several as one list.
  ~WarningCollector() override;
  WarningCollector(const WarningCollector&) = delete;
  WarningCollector& operator=(const WarningCollector&) = delete;

  void Warning(const std::string& text) override { kept_.push_back(text); }
  StepAnswer StepWarning(const std::string& text) override { return person_.StepWarning(text); }
  InstrumentAnswer OtherInstrument(const std::string& text) override {
    return person_.OtherInstrument(text);
  }
  bool Confirm(const std::string& text) override { return person_.Confirm(text); }
  std::optional<std::string> ChooseSaveFile(const FileDialogSettings& settings) override {
    return person_.ChooseSaveFile(settings);
  }
  std::optional<std::string> ChooseOpenFile(const FileDialogSettings& settings) override {
    return person_.ChooseOpenFile(settings);
  }

  const std::vector<std::string>& kept() const { return kept_; }

 private:
  Operator& person_;
  std::vector<std::string> kept_;
};

}  // namespace gc
