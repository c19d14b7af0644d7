#include "cli/console_operator.h"

#include <ostream>

#include "report/save_command.h"

namespace gc {

std::string ConsoleText(const std::string& warning) {
  // The window's hint to choose another name in its dialog: at the console nobody can, and the
  // lines before it say what went wrong.
  std::string text = warning;
  const std::string hint = std::string("\n") + kChooseDcfNameFirst;
  if (text.size() > hint.size() && text.compare(text.size() - hint.size(), hint.size(), hint) == 0)
    text.erase(text.size() - hint.size());
  return text;
}

void ConsoleOperator::Warning(const std::string& given) {
  const std::string text = ConsoleText(given);
  err_ << "Warning! " << text << '\n';
  warnings_.push_back(text);
}

StepAnswer ConsoleOperator::StepWarning(const std::string& text) {
  err_ << "Warning! " << text << (ignoreStepWarnings_ ? " (Ignore)" : " (OK)") << '\n';
  warnings_.push_back(text);
  return ignoreStepWarnings_ ? StepAnswer::Ignore : StepAnswer::Ok;
}

}  // namespace gc
