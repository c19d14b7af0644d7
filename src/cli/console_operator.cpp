#include "cli/console_operator.h"

#include <ostream>

namespace gc {

void ConsoleOperator::Warning(const std::string& text) {
  err_ << "Warning! " << text << '\n';
  lastWarning_ = text;
}

StepAnswer ConsoleOperator::StepWarning(const std::string& text) {
  err_ << "Warning! " << text << (ignoreStepWarnings_ ? " (Ignore)" : " (OK)") << '\n';
  return ignoreStepWarnings_ ? StepAnswer::Ignore : StepAnswer::Ok;
}

}  // namespace gc
