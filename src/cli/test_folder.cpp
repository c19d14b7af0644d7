/*
 * Learns what the commands over many tests need to know of one folder, without processing it. It
 * finds the folder's identity on the disk, to take each folder only once. A quiet load of the
 * listed scans gives the instruments (the stored files' extensions) and the first and last scan
 * days. ListTestFolder and TypeSteps repeat the steps a run takes before loading, so
 * LearnTestFolder stores the same files a run would.
 */
#include "cli/test_folder.h"

#include <algorithm>
#include <sstream>

#include "cli/console_operator.h"
#include "cli/process_options.h"
#include "platform/files.h"
#include "process/processing_driver.h"
#include "scan/file_browser.h"
#include "shell/model.h"
#include "shell/text_match.h"

namespace gc {

std::optional<FolderIdentity> IdentityOfFolder(const std::string& directory) {
  platform::Node node;
  // When Inspect returns true, or the node is missing, the result is nothing, and TakeFolder then
  // lets the folder through.
  if (platform::Inspect(directory, true, node) || node.kind == platform::NodeKind::Missing)
    return std::nullopt;
  return FolderIdentity{node.device, node.inode};
}

std::string TakeFolder(TakenFolders& taken, const std::string& directory) {
  const std::optional<FolderIdentity> identity = IdentityOfFolder(directory);
  if (!identity) return {};
  // emplace keeps the first name for an identity. On a repeat, `at` points at the earlier entry,
  // and that entry's name goes into the note.
  const auto [at, fresh] = taken.first.emplace(*identity, directory);
  if (fresh) return {};
  return "the same test folder as " + at->second + "; taken once";
}

TestFolderFacts FactsOfLoad(const Model& m, const std::vector<std::string>& stored) {
  TestFolderFacts facts;
  for (const std::string& name : stored) {
    const auto dot = name.rfind('.');
    if (dot == std::string::npos) continue;
    const std::string instrument = ToLower(name.substr(dot + 1));
    // The sorted insert with an equality test keeps the instruments ascending and unique. "w1.501"
    // and "W2.501" both give "501", which is added once.
    const auto at =
        std::lower_bound(facts.instruments.begin(), facts.instruments.end(), instrument);
    if (at == facts.instruments.end() || *at != instrument)
      facts.instruments.insert(at, instrument);
  }
  for (const auto& slit : m.fileNames)
    for (const std::string& name : slit) {
      // Empty names (cells without a file) are skipped, and so are names that ScanDayOfName cannot
      // date.
      const auto day = name.empty() ? std::nullopt : ScanDayOfName(name);
      if (!day) continue;
      if (!facts.firstDay || *day < *facts.firstDay) facts.firstDay = day;
      if (!facts.lastDay || *day > *facts.lastDay) facts.lastDay = day;
    }
  return facts;
}

void ListTestFolder(Model& m, const std::string& directory, const std::string& day) {
  ChangeDirectory(m, directory);
  if (day.empty() || !m.controls.Files.listError.empty()) return;
  // Typed as the three digits of the scan files' names: day 5 is "005".
  const auto number = DayOfYear(day);
  if (!number) return;
  const std::string digits = std::to_string(*number);
  m.controls.OneDay.checked = true;
  // The min keeps the count of padding zeros from underflowing when the number has more than three
  // digits.
  m.controls.JD.text = std::string(3 - std::min<std::size_t>(3, digits.size()), '0') + digits;
  OneDayClick(m);
}

void TypeSteps(Model& m, const ProcessOptions& options) {
  Controls& c = m.controls;
  // Only the last value typed is used, and the change handler runs as it would after typing in the
  // control.
  if (!options.zero.empty()) {
    c.ZERO.text = options.zero.back();
    ZEROChange(m);
  }
  if (!options.calStep.empty()) {
    c.CalStep.text = options.calStep.back();
    CalStepChange(m);
  }
}

TestFolderFacts LearnTestFolder(const std::string& directory, const ProcessOptions& options) {
  Model m;
  ListTestFolder(m, directory, options.day);
  TypeSteps(m, options);
  std::ostringstream warnings;  // the run gives them; learning the folder keeps quiet
  ConsoleOperator quiet(warnings, true);
  std::vector<std::string> stored;
  // The callback sees every file the load stores, including one that a later scan of the same cell
  // replaced, which the model's file names would no longer show.
  LoadListedFiles(m, quiet, [&stored](const std::string& name, bool wasStored) {
    if (wasStored) stored.push_back(name);
  });
  return FactsOfLoad(m, stored);
}

std::string MixedInstruments(const TestFolderFacts& facts) {
  const std::vector<std::string>& found = facts.instruments;
  if (found.size() < 2) return {};
  std::string names;
  for (std::size_t i = 0; i < found.size(); ++i)
    names += (i == 0 ? "" : i + 1 == found.size() ? " and " : ", ") + found[i];
  // Counts up to five are spelled out and six or more use digits. Three instruments give "three
  // instruments, 501, 502 and 503".
  const char* counts[] = {"", "", "two", "three", "four", "five"};
  const std::string count =
      found.size() < 6 ? std::string(counts[found.size()]) : std::to_string(found.size());
  return "its scans belong to " + count + " instruments, " + names + ": it is no test of any";
}

}  // namespace gc
