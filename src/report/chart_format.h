#pragma once

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <string>

// The picture formats of chart files, named by the file's extension. No Qt here, so that the
// command line checks a name before it loads anything that draws.
namespace gc {

enum class ChartFormat { Bmp, Png, Svg, Pdf };

// The format named by the extension of `path` (.bmp, .png, .svg, .pdf, letter case ignored);
// nothing for any other extension or none.
inline std::optional<ChartFormat> ChartFormatOf(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (ext == ".bmp") return ChartFormat::Bmp;
  if (ext == ".png") return ChartFormat::Png;
  if (ext == ".svg") return ChartFormat::Svg;
  if (ext == ".pdf") return ChartFormat::Pdf;
  return std::nullopt;
}

inline constexpr const char* kChartFormatsText = ".bmp, .png, .svg or .pdf";

// Whether this build draws SVG pictures: the drawing module writes them through Qt's SVG module,
// which the Windows build has not.
bool SvgInThisBuild();

// Why a picture named `path` cannot be drawn by this build although its extension names a
// format ("Not in this build: ..."); nothing when it can. Checked before any work.
std::optional<std::string> FormatNotInThisBuild(const std::string& path);

}  // namespace gc
