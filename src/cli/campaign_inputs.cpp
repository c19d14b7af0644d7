#include "cli/campaign_inputs.h"

#include <glob.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <istream>
#include <set>

namespace gc {

namespace fs = std::filesystem;

namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::vector<std::string> Glob(const std::string& pattern) {
  std::vector<std::string> matches;
  glob_t found{};
  if (::glob(pattern.c_str(), 0, nullptr, &found) == 0)
    for (std::size_t i = 0; i < found.gl_pathc; ++i) matches.emplace_back(found.gl_pathv[i]);
  ::globfree(&found);
  return matches;  // glob sorts its matches
}

// The directory's own name: the last component that is not empty or ".".
std::string OwnName(const std::string& directory) {
  fs::path path = fs::path(directory).lexically_normal();
  std::string name = path.filename().string();
  if (name.empty()) name = path.parent_path().filename().string();
  if (name.empty() || name == "." || name == "..") {
    std::error_code ec;
    name = fs::absolute(directory, ec).lexically_normal().filename().string();
    if (name.empty())
      name = fs::absolute(directory, ec).lexically_normal().parent_path().filename().string();
  }
  return name.empty() ? "test" : name;
}

}  // namespace

std::vector<CampaignInput> ExpandCampaignInputs(const std::vector<std::string>& arguments,
                                                std::istream& in) {
  std::vector<CampaignInput> inputs;
  for (const std::string& argument : arguments) {
    if (argument == "-") {
      std::string line;
      while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) inputs.push_back({line, {}});
      }
      continue;
    }
    std::error_code ec;
    if (argument.find_first_of("*?[") != std::string::npos && !fs::exists(argument, ec)) {
      const std::vector<std::string> matches = Glob(argument);
      if (matches.empty()) inputs.push_back({argument, "no directory matches " + argument});
      for (const std::string& match : matches) inputs.push_back({match, {}});
      continue;
    }
    inputs.push_back({argument, {}});
  }
  return inputs;
}

std::vector<std::string> UniqueReportNames(const std::vector<CampaignInput>& inputs) {
  std::vector<std::string> names;
  std::set<std::string> taken;
  for (const CampaignInput& input : inputs) {
    const std::string base = OwnName(input.directory);
    std::string name = base;
    for (int n = 2; taken.count(name); ++n) name = base + "-" + std::to_string(n);
    taken.insert(name);
    names.push_back(name);
  }
  return names;
}

std::string InstrumentOfDirectory(const std::string& directory) {
  std::error_code ec;
  std::string header, firstScan;
  for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const std::string lower = Lower(name);
    const auto dot = lower.rfind('.');
    if (dot == std::string::npos) continue;
    if (lower.rfind("dsp.", 0) == 0) header = name.substr(dot + 1);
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
  std::error_code ec;
  for (fs::directory_iterator it(dcfDirectory, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const std::string lower = Lower(name);
    if (lower.rfind("dcf", 0) != 0 || lower.size() <= extension.size() ||
        lower.compare(lower.size() - extension.size(), extension.size(), extension) != 0)
      continue;
    std::error_code fileEc;
    if (!it->is_regular_file(fileEc)) continue;
    const std::optional<ScanDay> day = ScanDayOfName(name);
    if (day && testDay && *day > *testDay) continue;  // made after the test
    const bool better = !found || (day && !bestDay) || (day && bestDay && *day > *bestDay) ||
                        (bool(day) == bool(bestDay) && (!day || *day == *bestDay) && name > best);
    if (better) {
      best = name;
      bestDay = day;
      found = true;
    }
  }
  return found ? (fs::path(dcfDirectory) / best).string() : std::string();
}

}  // namespace gc
