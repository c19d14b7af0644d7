// Arbitrary bytes as a dispersion-constants file: read into an old-file holder and drawn as the
// first file of the comparison chart against a well-formed second file.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "dcf/comparison_chart.h"
#include "dcf/dcf_file.h"
#include "shell/model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace gc;
  const std::string text(reinterpret_cast<const char*>(data), size);
  static Model* model = nullptr;
  if (!model) model = new Model;
  std::istringstream in(text);
  DispersionConstants read;
  const int count = ReadDispersionConstants(in, read);
  if (count < 0 || count > 18) __builtin_trap();
  for (const auto& slit : read.c)
    for (double c : slit)
      if (!std::isfinite(c)) __builtin_trap();
  model->dcf1 = read;
  model->dcf2 = read;
  model->dcf2.c[1][0] += 1.0;
  model->dcf1Name = "fuzz";
  model->dcf2Name = "reference";
  DrawDcfDifference(*model);
  for (const auto& series : model->controls.Chart5.series)
    for (const auto& p : series.points)
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) __builtin_trap();
  return 0;
}
