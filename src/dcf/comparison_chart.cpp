/*
 * Draws and exports the chart comparing two dispersion-constants files, one series per slit.
 * DrawDcfDifference fills every slit series from the files held in the model, then reapplies the
 * two check boxes through the same handlers the boxes use, so the chart always matches them.
 * PrepareComparison sets the boxes and reads both files, each read redrawing the chart. The save
 * dialog settings live in the model and carry the last saved picture's name and directory to the
 * next save.
 */
#include "dcf/comparison_chart.h"

#include <array>
#include <filesystem>

#include "dcf/dcf_file.h"

namespace gc {

namespace {

struct SlitSeries {
  SeriesId series;
  Rgb pointColour;
};

// The series of each slit 0 to 5 and the colour its points are given.
constexpr std::array<SlitSeries, kSlitCount> kSlitSeries{{
    {SeriesId::Slit0Difference, colours::kPurple},
    {SeriesId::Slit1Difference, colours::kOrange},
    {SeriesId::Slit2Difference, colours::kBlue},
    {SeriesId::Slit3Difference, colours::kBlack},
    {SeriesId::Slit4Difference, colours::kMaroon},
    {SeriesId::Slit5Difference, colours::kRed},
}};

// Steps 0 to 10000 by 100 give 101 points per slit.
constexpr int kLastStep = 10000;
constexpr int kStepIncrement = 100;
constexpr double kAxisMax = 3250.0;
constexpr double kExtendedAxisMax = 3630.0;

}  // namespace

void DrawDcfDifference(Model& m) {
  // The product is zero when either file's slit 1 constant term is zero, so one test covers both
  // files.
  if (m.dcf1.c[1][0] * m.dcf2.c[1][0] == 0) return;
  Chart& chart = m.controls.Chart5;
  chart.title = m.dcf1Name + " vs. " + m.dcf2Name;
  // Every series is emptied first, so a redraw replaces the points instead of adding to them.
  for (const SlitSeries& s : kSlitSeries) chart.Get(s.series).Clear();
  showSlit0Click(m);
  for (int slit = 0; slit < kSlitCount; ++slit) {
    Series& series = chart.Get(kSlitSeries[slit].series);
    for (int step = 0; step <= kLastStep; step += kStepIncrement) {
      const double w1 = ConstantsWavelength(m.dcf1, slit, step);
      const double w2 = ConstantsWavelength(m.dcf2, slit, step);
      // One step of the first file's dispersion; where it does not move the wavelength the
      // difference has no size in steps, and the slit gets no point there.
      const double stepWidth = ConstantsWavelength(m.dcf1, slit, step + 1) - w1;
      if (stepWidth == 0) continue;
      // With w1 = 3000, w2 = 2999.5 and a step width of 0.25 Angstrom, the point is (3000, 2), the
      // second file lagging two steps.
      series.Add(w1, (w1 - w2) / stepWidth, kSlitSeries[slit].pointColour);
    }
  }
  extendedClick(m);
}

void showSlit0Click(Model& m) {
  m.controls.Chart5.Get(kSlitSeries[0].series).visible = m.controls.showSlit0.checked;
}

void extendedClick(Model& m) {
  m.controls.Chart5.bottom.fixedMax = m.controls.extended.checked ? kExtendedAxisMax : kAxisMax;
}

bool PrepareComparison(Model& m, const std::string& dcf1Path, const std::string& dcf2Path,
                       bool slit0, bool extended, std::string* error) {
  m.controls.showSlit0.checked = slit0;
  showSlit0Click(m);
  m.controls.extended.checked = extended;
  extendedClick(m);
  const std::array<std::pair<ComparisonFile, const std::string*>, 2> files{
      {{ComparisonFile::First, &dcf1Path}, {ComparisonFile::Second, &dcf2Path}}};
  // The first file is read before the second, and the first failure stops the loop, leaving the
  // second file as it was.
  for (const auto& [which, path] : files) {
    if (const auto loaded = LoadComparisonFile(m, which, *path); !loaded) {
      if (error) *error = loaded.error();
      return false;
    }
  }
  // Reports the first file when its term is zero, else the second; a null `error` drops the
  // message.
  if (m.dcf1.c[1][0] * m.dcf2.c[1][0] == 0) {
    if (error) {
      *error = "no comparison: " + (m.dcf1.c[1][0] == 0 ? dcf1Path : dcf2Path) +
               " gives no constant term for slit 1 (not a dispersion-constants file?).";
    }
    return false;
  }
  return true;
}

FileDialogSettings PrepareChartBitmapDialog(Model& m) {
  FileDialogSettings& dialog = m.saveChart;
  // Defaults are set only while empty, so after a save the dialog keeps that picture's name and
  // directory.
  if (dialog.initialDirectory.empty()) dialog.initialDirectory = m.controls.Files.directory;
  if (dialog.fileName.empty()) dialog.fileName = "dcfdiff.png";
  dialog.defaultExtension = "png";
  dialog.filterDescription = "Pictures: PNG, SVG, PDF or BMP";
  dialog.filterMask = "*.png *.svg *.pdf *.bmp";
  dialog.confirmOverwrite = true;
  return dialog;
}

void SaveChartBitmap(Model& m, Operator& op, const ChartBitmapWriter& write) {
  const auto chosen = op.ChooseSaveFile(PrepareChartBitmapDialog(m));
  if (!chosen) return;
  m.saveChart.fileName = *chosen;
  // Taking the directory of the full path keeps a bare file name from leaving the directory empty,
  // which would reset it to the browser's directory next time.
  m.saveChart.initialDirectory = std::filesystem::path(FullPath(*chosen)).parent_path().string();
  write(m.controls.Chart5, *chosen);
}

}  // namespace gc
