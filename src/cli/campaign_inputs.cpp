/*
 * Turns a campaign's arguments into test directories one at a time, keeping all progress in a
 * CampaignInputReader so that a list on standard input is read only as tests are needed. It also
 * derives each test's report name, instrument number and old constants file from path text and
 * directory listings. NextCampaignInput must be called repeatedly on the same reader; once the
 * reader holds an error, every later call returns nothing.
 */
#include "cli/campaign_inputs.h"

#include <limits.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <istream>
#include <set>
#include <streambuf>

#include "platform/files.h"
#include "platform/paths.h"
#include "platform/patterns.h"

namespace gc {

namespace fs = std::filesystem;

namespace {

std::string Lower(std::string text) {
  // Each byte goes through unsigned char, because std::tolower on a negative char value is
  // undefined.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

std::string OwnName(const std::string& directory) {
  fs::path path = platform::PathOf(directory).lexically_normal();
  std::string name = path.filename().string();
  // A trailing separator leaves the filename empty: "runs/t1/" yields "t1" from its parent.
  if (name.empty()) name = path.parent_path().filename().string();
  // "." and ".." name no folder of their own, so the name is taken from the absolute path, e.g.
  // the current directory's own name.
  if (name.empty() || name == "." || name == "..") {
    std::error_code ec;
    name = fs::absolute(platform::PathOf(directory), ec).lexically_normal().filename().string();
    if (name.empty())
      name = fs::absolute(platform::PathOf(directory), ec)
                 .lexically_normal()
                 .parent_path()
                 .filename()
                 .string();
  }
  // A path with no named component at all, such as the root, falls back to "test".
  return name.empty() ? "test" : name;
}

std::size_t LongestPath() {
  return PATH_MAX - 1;  // PATH_MAX counts the terminating NUL
}

namespace {

// The next entry of standard input: nothing at its end (or at an error, set in the reader).
// Never holds more than a path's length of it.
std::optional<std::string> ReadEntry(CampaignInputReader& reader) {
  // Bytes are taken straight from the stream buffer, one at a time, so that no more than one entry
  // is consumed per call.
  std::streambuf& in = *reader.in->rdbuf();
  using Traits = std::char_traits<char>;
  const std::size_t longest = LongestPath();
  for (;;) {
    std::string entry;
    bool ended = false, nul = false;
    for (;;) {
      const Traits::int_type c = in.sbumpc();
      if (Traits::eq_int_type(c, Traits::eof())) {
        ended = true;
        break;
      }
      ++reader.bytes;
      if (Traits::to_char_type(c) == reader.separator) break;
      nul = nul || Traits::to_char_type(c) == '\0';
      entry += Traits::to_char_type(c);
      // Collecting stops two bytes past the limit, so a huge line never grows memory; one extra
      // byte allows for a CR before the line feed, and anything longer is rejected below.
      if (entry.size() > longest + 1) break;  // room for a CR before the line feed
    }
    // A last entry without a closing separator is still returned; only an empty read at end of
    // input ends the list.
    if (ended && entry.empty()) return std::nullopt;
    // Skipped empty lines are counted too, so error messages give the entry's true position in the
    // input.
    ++reader.entry;
    const char* what = reader.separator == '\n' ? "line" : "entry";
    if (reader.separator == '\n' && !entry.empty() && entry.back() == '\r') entry.pop_back();
    // Only newline-separated input can reach this, since a NUL separator ends the entry before
    // being stored.
    if (nul) {
      reader.error = "standard input: line " + std::to_string(reader.entry) +
                     " holds a NUL byte, which no path can; for a list of names separated by "
                     "NUL bytes give -0 (--null). The list stops there.";
      return std::nullopt;
    }
    if (entry.size() > longest) {
      reader.error = "standard input: " + std::string(what) + " " + std::to_string(reader.entry) +
                     " is longer than the " + std::to_string(longest) +
                     " bytes a path can hold; the list stops there.";
      return std::nullopt;
    }
    if (!entry.empty()) return entry;
    if (reader.separator == '\0') {  // two NUL bytes in a row: never what a list of names holds
      reader.error = "standard input: entry " + std::to_string(reader.entry) +
                     " is empty, and no directory has an empty name; the list stops there.";
      return std::nullopt;
    }
    // Empty lines are skipped by the outer loop until input ends.
    if (ended) return std::nullopt;
  }
}

}  // namespace

std::optional<CampaignInput> NextCampaignInput(CampaignInputReader& reader) {
  for (;;) {
    if (!reader.error.empty()) return std::nullopt;
    // A pattern's matches are handed out in full before the next argument is looked at.
    if (reader.match < reader.matches.size())
      return CampaignInput{reader.matches[reader.match++], {}};
    if (reader.inStandardInput) {
      if (auto entry = ReadEntry(reader)) return CampaignInput{*entry, {}};
      reader.inStandardInput = false;
      continue;
    }
    if (reader.argument >= reader.arguments.size()) return std::nullopt;
    const std::string& argument = reader.arguments[reader.argument++];
    if (argument == "-") {
      // Without an input stream, "-" contributes nothing and the next argument follows.
      reader.inStandardInput = reader.in != nullptr;
      continue;
    }
    std::error_code ec;
    // A name that holds pattern characters but exists is taken literally, e.g. a directory
    // actually named "t[1]".
    if (argument.find_first_of("*?[") != std::string::npos &&
        !fs::exists(platform::PathOf(argument), ec)) {
      reader.matches = platform::ExpandPattern(argument);
      reader.match = 0;
      if (reader.matches.empty())
        return CampaignInput{argument, "no directory matches " + argument};
      continue;
    }
    return CampaignInput{argument, {}};
  }
}

std::string UniqueReportName(std::set<std::string>& taken, const std::string& directory) {
  const std::string base = OwnName(directory);
  std::string name = base;
  // Three directories named "t1" become "t1", "t1-2" and "t1-3"; a suffixed name already taken is
  // skipped too.
  for (int n = 2; taken.count(name); ++n) name = base + "-" + std::to_string(n);
  taken.insert(name);
  return name;
}

std::vector<std::string> UniqueReportNames(const std::vector<CampaignInput>& inputs) {
  std::vector<std::string> names;
  std::set<std::string> taken;
  for (const CampaignInput& input : inputs)
    names.push_back(UniqueReportName(taken, input.directory));
  return names;
}

std::string InstrumentOfDirectory(const std::string& directory) {
  std::string header, firstScan;
  for (const std::string& name : platform::DirectoryEntries(directory)) {
    const std::string lower = Lower(name);
    const auto dot = lower.rfind('.');
    if (dot == std::string::npos) continue;
    // The header's extension keeps its original case; when several dsp files exist, the last one
    // listed wins.
    if (lower.rfind("dsp.", 0) == 0) header = name.substr(dot + 1);
    // The first scan is the lowest name ignoring case among entries that start with 'w' and have a
    // dot.
    if (lower[0] == 'w' && (firstScan.empty() || lower < Lower(firstScan))) firstScan = name;
  }
  if (!header.empty()) return header;
  if (firstScan.empty()) return {};
  return firstScan.substr(firstScan.rfind('.') + 1);
}

std::string ChooseOldDcf(const std::string& dcfDirectory, const std::string& instrument,
                         std::optional<ScanDay> testDay) {
  if (instrument.empty()) return {};
  const std::string extension = "." + Lower(instrument);
  std::string best;
  std::optional<ScanDay> bestDay;
  bool found = false;
  for (const std::string& name : platform::DirectoryEntries(dcfDirectory)) {
    const std::string lower = Lower(name);
    // The name must start with "dcf" and end with the instrument's extension, and be longer than
    // that extension.
    if (lower.rfind("dcf", 0) != 0 || lower.size() <= extension.size() ||
        lower.compare(lower.size() - extension.size(), extension.size(), extension) != 0)
      continue;
    platform::Node node;
    const std::string path =
        platform::TextOf(platform::PathOf(dcfDirectory) / platform::PathOf(name));
    // Entries that cannot be inspected or are not regular files are skipped.
    if (platform::Inspect(path, true, node) || node.kind != platform::NodeKind::Regular) continue;
    const std::optional<ScanDay> day = ScanDayOfName(name);
    // Undated files, and any file when the test day is unknown, are never excluded here.
    if (day && testDay && *day > *testDay) continue;  // made after the test
    // Dated beats undated, a later date beats an earlier one, and a tie goes to the greater name;
    // with files dated days 150 and 200 of the test's year and a test on day 180, day 200 is
    // skipped and day 150 is chosen.
    const bool better = !found || (day && !bestDay) || (day && bestDay && *day > *bestDay) ||
                        (bool(day) == bool(bestDay) && (!day || *day == *bestDay) && name > best);
    if (better) {
      best = name;
      bestDay = day;
      found = true;
    }
  }
  return found ? (platform::PathOf(dcfDirectory) / platform::PathOf(best)).string() : std::string();
}

}  // namespace gc
