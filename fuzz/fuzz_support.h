#pragma once

#include <string>

#include "shell/operator.h"

namespace gc::fuzz {

// An operator that answers every question and chooses no file.
class SilentOperator : public Operator {
 public:
  void Warning(const std::string&) override {}
  StepAnswer StepWarning(const std::string&) override { return answer; }
  std::optional<std::string> ChooseSaveFile(const FileDialogSettings&) override { return {}; }
  std::optional<std::string> ChooseOpenFile(const FileDialogSettings&) override { return {}; }
  StepAnswer answer = StepAnswer::Ok;
};

// A directory of its own for this fuzzing process, below the system's temporary directory.
const std::string& WorkDirectory();
void WriteFile(const std::string& path, const std::string& content);

}  // namespace gc::fuzz
