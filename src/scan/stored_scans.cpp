/*
 * Walks the stored scans of the model's scan table, slit by slit and slot 1 to kUsedSlots within
 * each, and draws facts of the whole test from their trailers. It finds the ZERO and cal step pair
 * most scans give, the scans that give another pair than a given one, and the span of their
 * temperatures. A scan whose trailer lacks the value in question is passed over.
 */
#include "scan/stored_scans.h"

#include <algorithm>

#include "shell/format.h"

namespace gc {

namespace {

// Only slots whose record is in use are visited, and slot 0 never is; this fixed order decides
// which pair wins a tie below.
template <typename Visit>
void ForEachStoredScan(const Model& m, Visit visit) {
  for (int slit = 0; slit < kSlitCount; ++slit)
    for (int slot = 1; slot <= kUsedSlots; ++slot)
      if (m.scanTable.at(slit, slot).InUse()) visit(slit, slot, m.scanTable.at(slit, slot));
}

}  // namespace

std::optional<TrailerSteps> MostCommonTrailerSteps(const Model& m) {
  std::vector<TrailerSteps> pairs;
  ForEachStoredScan(m, [&](int, int, const LineScan& scan) {
    if (!scan.trailer.zero || !scan.trailer.calStep) return;
    const TrailerSteps pair{*scan.trailer.zero, *scan.trailer.calStep, 1};
    // Pairs compare by zero and calStep alone, because operator== ignores scans, so a linear
    // search finds the pair to count. Trailers (5,120), (5,120), (6,118) give counts 2 and 1.
    const auto known = std::find(pairs.begin(), pairs.end(), pair);
    if (known == pairs.end())
      pairs.push_back(pair);
    else
      ++known->scans;
  });
  if (pairs.empty()) return std::nullopt;
  // The first of the most common: max_element keeps the first of equals.
  return *std::max_element(pairs.begin(), pairs.end(),
                           [](const auto& a, const auto& b) { return a.scans < b.scans; });
}

std::vector<std::string> DissentingTrailers(const Model& m, const TrailerSteps& used) {
  std::vector<std::string> dissenting;
  ForEachStoredScan(m, [&](int slit, int slot, const LineScan& scan) {
    if (!scan.trailer.zero || !scan.trailer.calStep) return;
    if (*scan.trailer.zero == used.zero && *scan.trailer.calStep == used.calStep) return;
    dissenting.push_back(Format("%s (ZERO %d, CalStep %d)", m.fileNames[slit][slot].c_str(),
                                *scan.trailer.zero, *scan.trailer.calStep));
  });
  return dissenting;
}

std::optional<TemperatureRange> ScanTemperatures(const Model& m) {
  std::optional<TemperatureRange> range;
  ForEachStoredScan(m, [&](int, int, const LineScan& scan) {
    if (!scan.trailer.temperature) return;
    const double t = *scan.trailer.temperature;
    if (!range)
      range = TemperatureRange{t, t};
    else
      range = TemperatureRange{std::min(range->lowest, t), std::max(range->highest, t)};
  });
  return range;
}

std::string TemperatureText(const TemperatureRange& range) {
  const std::string low = FormatGeneral(range.lowest);
  // Equal ends, from one scan or from scans all at one temperature, print once: 21 and 21 give "21
  // C".
  if (range.lowest == range.highest) return low + " C";
  return low + " to " + FormatGeneral(range.highest) + " C";
}

std::string TemperatureText(const std::optional<TemperatureRange>& range) {
  return range ? TemperatureText(*range) : std::string("unknown");
}

}  // namespace gc
