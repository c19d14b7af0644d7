#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "shell/operator.h"

namespace gc {

// A warning as the console shows it: without the window's hint to choose another file name.
std::string ConsoleText(const std::string& warning);

// The person at the console: warnings go to the error stream as "Warning! <text>" (without the
// window's hint to choose another file name), step warnings are answered OK (or Ignore), and
// there is nobody to choose a file.
class ConsoleOperator : public Operator {
 public:
  ConsoleOperator(std::ostream& err, bool ignoreStepWarnings)
      : err_(err), ignoreStepWarnings_(ignoreStepWarnings) {}

  void Warning(const std::string& text) override;
  StepAnswer StepWarning(const std::string& text) override;
  std::optional<std::string> ChooseSaveFile(const FileDialogSettings&) override {
    return std::nullopt;
  }
  std::optional<std::string> ChooseOpenFile(const FileDialogSettings&) override {
    return std::nullopt;
  }

  // Every warning and step warning given, in order.
  const std::vector<std::string>& warnings() const { return warnings_; }

 private:
  std::ostream& err_;
  bool ignoreStepWarnings_;
  std::vector<std::string> warnings_;
};

}  // namespace gc
