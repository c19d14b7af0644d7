#pragma once

#include <string>
#include <utility>
#include <vector>

#include "shell/format.h"

namespace gc::test {

// The text of a scan file: the wavelength, then one "step counts" row per line, then `trailer`.
inline std::string ScanText(double wavelength,
                            const std::vector<std::pair<std::string, std::string>>& rows,
                            const std::string& trailer = "") {
  std::string text = Format("%.3f\r\n", wavelength);
  for (const auto& [s, c] : rows) text += " " + s + "  " + c + "\r\n";
  return text + trailer;
}

// A symmetric triangle on a floor of `floor` counts: apex `height` at step `apex`, base
// half-width `half` steps, sampled every 10 steps from `first`, `n` rows.
inline std::vector<std::pair<std::string, std::string>> Triangle(int first, int n, double apex,
                                                                 double half, double height,
                                                                 double floor = 0) {
  std::vector<std::pair<std::string, std::string>> rows;
  for (int i = 0; i < n; ++i) {
    const int s = first + 10 * i;
    double d = s - apex;
    if (d < 0) d = -d;
    const double c = floor + (d < half ? height * (1 - d / half) : 0);
    rows.emplace_back(std::to_string(s), Format("%.6f", c));
  }
  return rows;
}

inline std::string HeaderText(int calStep, int zero) {
  return Format("DSPv3\r\n185\r\n10619\r\n%d\r\n %d \r\n", calStep, zero);
}

}  // namespace gc::test
