/*
 * Writes the shown slit series of the comparison chart as CSV rows, slit 0 to 5 in turn, each
 * point in the order its series holds it.
 */
#include "dcf/comparison_csv.h"

#include <charconv>

namespace gc {

namespace {

void AppendNumber(std::string& out, double value) {
  char buffer[32];
  // 32 characters hold the shortest round-trip form of any double.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

}  // namespace

std::string ComparisonCsv(const Chart& chart5) {
  std::string out = "slit,wavelength_A,difference_steps\n";
  for (int slit = 0; slit <= 5; ++slit) {
    const std::string title = "Slit" + std::to_string(slit);
    for (const Series& series : chart5.series) {
      // Hidden series are skipped; if several series share a title, all of them are written.
      if (series.title != title || !series.visible) continue;
      for (const ChartPoint& p : series.points) {
        out += std::to_string(slit);
        out += ',';
        AppendNumber(out, p.x);
        out += ',';
        AppendNumber(out, p.y);
        out += '\n';
      }
    }
  }
  return out;
}

}  // namespace gc
