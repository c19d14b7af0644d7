/*
 * Picks a warning box's title by matching the start of each line against a fixed table.
 * WarningTitle uses a table title only when every nonempty line matches and all of them share one
 * title; otherwise it falls back to the given subject, then to "Warning!". WarningSubject saves
 * the operator's subject and puts it back in its destructor, so nested commands leave the outer
 * subject in place.
 */
#include "gui/warning_titles.h"

#include "shell/operator.h"

#include <QStringList>
#include <array>
#include <set>
#include <utility>

namespace gc {

namespace {

// The start of a handler's warning and what it is about.
constexpr std::array<std::pair<const char*, const char*>, 14> kTitles{{
    {"A minimum of 3 lines needed for processing!", "Not enough lines"},
    {"Nothing to process", "Nothing to process"},
    {"This file is not from the same instrument", "Scan of another instrument"},
    {"Please choose a filename for the DCF file first.", "Save new coefficients"},
    {"Negative step number in file.", "Step number out of range"},
    {"Too large step number in file.", "Step number out of range"},
    {"Bad data.", "Scan file not loaded"},
    {"Counts out of limits.", "Scan file not loaded"},
    {"No scan file is selected.", "Scan file not loaded"},
    {"Cannot read the scan file", "Scan file not loaded"},
    {"Cannot use the scan file", "Scan file not loaded"},
    {"Cannot store the scan file", "Scan file not loaded"},
    {"Cannot read the header file", "Header file not read"},
    {"The old test", "Old test not processed"},
}};

// The first matching start wins, so table order matters where one start begins another; no match
// gives an empty string.
QString KnownTitle(const QString& line) {
  for (const auto& [start, title] : kTitles)
    if (line.startsWith(QLatin1String(start))) return QString::fromLatin1(title);
  return {};
}

}  // namespace

QString WarningTitle(const std::string& text, const std::string& subject) {
  std::set<QString> titles;
  bool unknown = false;
  for (const QString& line :
       QString::fromStdString(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    const QString title = KnownTitle(line);
    if (title.isEmpty())
      unknown = true;
    else
      titles.insert(title);
  }
  // "Bad data." and "Counts out of limits." share one title, "Scan file not loaded"; one more
  // unmatched line sends the title to the subject instead.
  if (!unknown && titles.size() == 1) return *titles.begin();
  if (!subject.empty()) return QString::fromStdString(subject);
  return QStringLiteral("Warning!");
}

WarningSubject::WarningSubject(Operator& op, const std::string& subject)
    : op_(op), previous_(op.Subject()) {
  op_.SetSubject(subject);
}

WarningSubject::~WarningSubject() {
  op_.SetSubject(previous_);
}

}  // namespace gc
