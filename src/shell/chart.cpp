/*
 * Maps each SeriesId to the control name its series is stored under, and finds a chart's series by
 * that name. Both forms of Get go through one template, so the const and mutable look-ups search
 * alike. A series the chart does not hold is a logic_error, not a default.
 */
#include "shell/chart.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace gc {

namespace {

template <typename C>
auto& FindSeries(C& series, SeriesId id) {
  const std::string name = StoredName(id);
  // When two series share a name, the first in the chart's order is returned.
  auto it = std::find_if(series.begin(), series.end(), [&](auto& s) { return s.name == name; });
  if (it == series.end()) throw std::logic_error("chart has no series " + name);
  return *it;
}

}  // namespace

const char* StoredName(SeriesId id) {
  switch (id) {
    case SeriesId::ForwardScan:
      return "Series1";
    case SeriesId::BackwardScan:
      return "Series6";
    case SeriesId::CentreMark:
      return "Series2";
    case SeriesId::LowFlank:
      return "Series7";
    case SeriesId::HighFlank:
      return "Series8";
    case SeriesId::HalfWidth:
      return "Series5";
    case SeriesId::SpareGreen:
      return "Series3";
    case SeriesId::SpareYellow:
      return "Series4";
    case SeriesId::SpareTeal:
      return "Series9";
    case SeriesId::Ratio:
      return "Series16";
    case SeriesId::ResidualBySlit:
      return "Series10";
    case SeriesId::ResidualByLine:
      return "PointSeries1";
    case SeriesId::ResidualByStep:
      return "PointSeries2";
    case SeriesId::ResidualByWavelength:
      return "PointSeries3";
    case SeriesId::Slit0Difference:
      return "PointSeries4";
    case SeriesId::Slit1Difference:
      return "Series11";
    case SeriesId::Slit2Difference:
      return "Series12";
    case SeriesId::Slit3Difference:
      return "Series13";
    case SeriesId::Slit4Difference:
      return "Series14";
    case SeriesId::Slit5Difference:
      return "Series15";
  }
  // Reached only for a value outside the enumerators, such as one made by a cast.
  return "";
}

SeriesId SlitDifferenceSeries(int slit) {
  // This relies on Slit0Difference to Slit5Difference being consecutive enumerators: slit 2 gives
  // Slit2Difference. A slit outside 0 to 5 gives a value no case names, for which StoredName
  // returns an empty name.
  return static_cast<SeriesId>(static_cast<int>(SeriesId::Slit0Difference) + slit);
}

Series& Chart::Get(SeriesId id) {
  return FindSeries(series, id);
}
const Series& Chart::Get(SeriesId id) const {
  return FindSeries(series, id);
}

}  // namespace gc
