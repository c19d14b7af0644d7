/*
 * Answers whether this build can write a named chart file, turning an SVG name into a message when
 * GRATINGCAL_SVG was not defined at compile time.
 */
#include "report/chart_format.h"

namespace gc {

bool SvgInThisBuild() {
#ifdef GRATINGCAL_SVG
  return true;
#else
  return false;
#endif
}

std::optional<std::string> FormatNotInThisBuild(const std::string& path) {
  if (ChartFormatOf(path) == ChartFormat::Svg && !SvgInThisBuild())
    return std::string(
        "Not in this build: it draws no SVG (it has not Qt's SVG module); .png, .pdf or .bmp "
        "draw the same chart.");
  return std::nullopt;
}

}  // namespace gc
