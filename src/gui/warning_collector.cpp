/*
 * Hands the kept warnings to the person on destruction, one per line, in a single Warning call.
 */
#include "gui/warning_collector.h"

namespace gc {

WarningCollector::~WarningCollector() {
  if (kept_.empty()) return;
  std::string text = kept_.front();
  for (std::size_t i = 1; i < kept_.size(); ++i) text += "\n" + kept_[i];
  person_.Warning(text);
}

}  // namespace gc
