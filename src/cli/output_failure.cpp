/*
 * Keeps the first output failure of a command and turns it into one usage line. UnlessFailed and
 * AddOutput skip every step once a message is stored, so a later failure cannot replace the first.
 */
#include "cli/output_failure.h"

#include "cli/usage_mistakes.h"
#include "shell/error.h"

namespace gc {

void UnlessFailed(OutputFailure& failure, const std::function<void()>& step) {
  if (failure.failed()) return;
  try {
    step();
  } catch (const Error& e) {
    failure.message = e.what();
    failure.file = e.file();
    // Only Error is caught here; any other exception passes on to the caller.
    failure.partial = e.kind() == ErrorKind::PartialSave;
  }
}

std::optional<std::size_t> AddOutput(OutputSet& set, OutputFailure& failure,
                                     const std::string& name, Delivery delivery) {
  std::optional<std::size_t> index;
  if (!name.empty()) UnlessFailed(failure, [&] { index = set.Add(name, delivery); });
  return index;
}

std::string OutputFailureLine(const std::string& command, const OutputFailure& failure,
                              const std::vector<std::pair<std::string, std::string>>& outputs,
                              const std::string& set) {
  std::string subject;
  for (const auto& [option, file] : outputs)
    if (!file.empty() && file == failure.file) subject = option + " " + file;
  std::string what = failure.message;
  // A leading capital is lowered unless the next character is a capital too: "Cannot" becomes
  // "cannot", "PDF" stays.
  if (!what.empty() && what[0] >= 'A' && what[0] <= 'Z' && (what.size() < 2 || what[1] > 'Z'))
    what[0] = static_cast<char>(what[0] - 'A' + 'a');
  if (!what.empty() && what.back() != '.') what += '.';
  // The set note follows only when no file was replaced and a set is named.
  if (!failure.partial && !set.empty())
    what += " " + set + " go as one set: no file of them was replaced.";
  return UsageLine(command, subject.empty() ? what : subject + ": " + what);
}

}  // namespace gc
