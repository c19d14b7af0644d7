#include "cli/console_operator.h"

#include <ostream>

namespace gc {

void ConsoleOperator::Warning(const std::string& text) {
  err_ << "Warning! " << text << '\n';
  lastWarning_ = text;
  warnings_.push_back(text);
}

StepAnswer ConsoleOperator::StepWarning(const std::string& text) {
  err_ << "Warning! " << text << (ignoreStepWarnings_ ? " (Ignore)" : " (OK)") << '\n';
  warnings_.push_back(text);
  return ignoreStepWarnings_ ? StepAnswer::Ignore : StepAnswer::Ok;
}

}  // namespace gc
