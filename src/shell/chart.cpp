#include "shell/chart.h"

#include <algorithm>
#include <stdexcept>

namespace gc {

namespace {
template <typename C>
auto& FindSeries(C& series, const std::string& name) {
  auto it = std::find_if(series.begin(), series.end(), [&](auto& s) { return s.name == name; });
  if (it == series.end()) throw std::logic_error("chart has no series " + name);
  return *it;
}
}  // namespace

Series& Chart::Get(const std::string& name) {
  return FindSeries(series, name);
}
const Series& Chart::Get(const std::string& name) const {
  return FindSeries(series, name);
}

}  // namespace gc
