/*
 * Writes and reads the plain-text covariance file kept beside a saved calibration, and picks the
 * saved step nearest a wanted one. CovarianceFileText and ParseCovarianceFile must keep the same
 * tokens and row order, since each follows the other's layout. CovarianceNear then serves the
 * parsed steps to a comparison.
 */
#include "uncertainty/covariance_file.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "shell/format.h"

namespace gc {

namespace {

constexpr const char* kFirstLine = "gratingcal wavelength covariance 1";

bool ReadNumber(std::istream& in, double& v) {
  std::string word;
  if (!(in >> word)) return false;
  char* end = nullptr;
  v = std::strtod(word.c_str(), &end);
  // The whole word must convert, so "1.5x" is rejected rather than read as 1.5.
  return end && *end == '\0' && !word.empty();
}

}  // namespace

std::string CovarianceFileText(const SavedCovariance& c) {
  std::string text = std::string(kFirstLine) + "\n";
  text += std::string("mode ") + (c.cubic ? "cubic" : "quadratic") + "\n";
  text += "dof";
  // A non-finite dof is written as n/a, which the parser reads back as 0.
  for (double d : c.dof) text += std::isfinite(d) ? Format(" %.3f", d) : std::string(" n/a");
  text += Format("\nindependent %d\n", c.independent ? 1 : 0);
  for (const auto& [step, covariance] : c.steps) {
    text += Format("step %d\n", step);
    for (const OptionalSlitValues& row : covariance) {
      std::string line;
      for (const auto& v : row)
        line += (line.empty() ? "" : " ") + (v ? Format("%.9e", *v) : std::string("n/a"));
      text += line + "\n";
    }
  }
  return text;
}

std::optional<SavedCovariance> ParseCovarianceFile(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  std::getline(in, line);
  // Only the first line needs its carriage return removed; later tokens are read with >>, which
  // skips it as whitespace.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line != kFirstLine) return std::nullopt;
  SavedCovariance c;
  std::string word;
  if (!(in >> word) || word != "mode" || !(in >> word)) return std::nullopt;
  if (word != "cubic" && word != "quadratic") return std::nullopt;
  c.cubic = word == "cubic";
  if (!(in >> word) || word != "dof") return std::nullopt;
  for (double& d : c.dof) {
    if (!(in >> word)) return std::nullopt;
    d = word == "n/a" ? 0.0 : std::strtod(word.c_str(), nullptr);
  }
  int independent = 0;
  if (!(in >> word) || word != "independent" || !(in >> independent)) return std::nullopt;
  c.independent = independent != 0;
  while (in >> word) {
    int step = 0;
    // After the header, any token other than "step" fails the whole parse.
    if (word != "step" || !(in >> step)) return std::nullopt;
    SlitCovariance covariance;
    for (auto& row : covariance)
      for (auto& v : row) {
        // The cell is read once as a word to recognise n/a. The stream is then rewound so that
        // ReadNumber reads the same word with its full-conversion check. An n/a cell leaves that
        // entry empty.
        std::streampos at = in.tellg();
        std::string cell;
        if (!(in >> cell)) return std::nullopt;
        if (cell == "n/a") continue;
        in.seekg(at);
        double value = 0;
        if (!ReadNumber(in, value) || !std::isfinite(value)) return std::nullopt;
        v = value;
      }
    c.steps.emplace_back(step, covariance);
  }
  if (c.steps.empty()) return std::nullopt;
  return c;
}

std::optional<SlitCovariance> CovarianceNear(const SavedCovariance& c, int step, int reach) {
  const std::pair<int, SlitCovariance>* best = nullptr;
  for (const auto& s : c.steps)
    if (!best || std::abs(s.first - step) < std::abs(best->first - step)) best = &s;
  // An empty step list, or a nearest step more than reach away, yields none.
  if (!best || std::abs(best->first - step) > reach) return std::nullopt;
  return best->second;
}

}  // namespace gc
