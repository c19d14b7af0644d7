/*
 * Turns the last fit into the window's residual chart. For each slit there is one series of its
 * fitted lines, read from fitPoints and drawn as measured minus fitted wavelength. A second series
 * holds its stored but unchecked lines, drawn against DispersionAt of the slit's polynomial. Two
 * dashed series mark the ±0.14 Angstrom band across the x range actually drawn. cells runs
 * parallel to every series' points so each point maps back to its slit and slot. The number of
 * fitted lines per slit is taken from the bars of its memo's first line.
 */
#include "fit/residual_charts.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "fit/slit_polynomials.h"
#include "shell/format.h"

namespace gc {

namespace {

constexpr std::array<Rgb, kSlitCount> kSlitColours{
    {{128, 0, 128}, {230, 120, 0}, {0, 0, 255}, {0, 0, 0}, {0, 150, 150}, {220, 0, 0}}};

double AxisValue(ResidualAxis axis, int slit, int slot, double step, double wavelength) {
  switch (axis) {
    case ResidualAxis::Slit:
      return slit;
    case ResidualAxis::Line:
      return slot;
    case ResidualAxis::Step:
      return step;
    case ResidualAxis::Wavelength:
      return wavelength;
  }
  // Reached only for a value outside the enum.
  return 0;
}

// How many lines the last run fitted for the slit: the columns of its memo's first line.
int FittedCount(const Model& m, int slit) {
  const Memo& memo = m.controls.SlitMemos[slit];
  if (memo.lines.empty()) return 0;
  // For example, "2893.60| 2925.41| 2967.28|" gives 3.
  return static_cast<int>(std::count(memo.lines[0].begin(), memo.lines[0].end(), '|'));
}

}  // namespace

Rgb SlitColour(int slit) {
  // The modulo wraps higher slit numbers back onto the six colours; for example, slit 6 gets slit
  // 0's colour.
  return kSlitColours[static_cast<std::size_t>(slit) % kSlitColours.size()];
}

ResidualDisplay BuildResidualDisplay(const Model& m, const Chart& design, ResidualAxis axis) {
  ResidualDisplay d;
  d.chart.title = design.title;
  d.chart.titleFontSize = design.titleFontSize;
  d.chart.bottom = design.bottom;
  d.chart.left = design.left;
  d.chart.right = design.right;
  d.chart.series.resize(2 * kSlitCount + 2);
  d.cells.resize(d.chart.series.size());
  // If StepCorrection throws, checked points are drawn with a correction of 0 and unchecked lines
  // are left out.
  int correction = 0;
  bool corrected = true;
  try {
    correction = StepCorrection(m);
  } catch (const std::exception&) {
    corrected = false;  // a CalStep that is not a number: no unchecked lines to place
  }

  // The bounds start crossed, so lo <= hi holds only once some point has been stored.
  double lo = 1e300, hi = -1e300;
  auto add = [&](std::size_t series, int slit, int slot, double x, double residual) {
    const std::string& file = m.fileNames[slit][slot];
    const std::string label =
        Format("%s, slit %d, line %d: residual %+.3f A", file.c_str(), slit, slot, residual);
    const std::size_t before = d.chart.series[series].points.size();
    d.chart.series[series].Add(x, residual, SlitColour(slit), label);
    // A point that Add does not store adds no cell and leaves the range alone, which keeps cells
    // aligned with points.
    if (d.chart.series[series].points.size() == before) return;
    d.cells[series].push_back({slit, slot});
    lo = std::min(lo, x);
    hi = std::max(hi, x);
  };

  for (int slit = 0; slit < kSlitCount; ++slit) {
    Series& checked = d.chart.series[slit];
    checked.name = "Slit" + std::to_string(slit);
    checked.title = "Slit " + std::to_string(slit);
    checked.kind = SeriesKind::Point;
    checked.colour = SlitColour(slit);
    Series& unchecked = d.chart.series[kSlitCount + slit];
    unchecked.name = "Unchecked" + std::to_string(slit);
    unchecked.kind = SeriesKind::Point;
    unchecked.colour = SlitColour(slit);
    unchecked.style = LineStyle::Dashed;  // drawn hollow

    const int n = FittedCount(m, slit);
    // k starts at 1 to match the 1-based fitPoints written by the fit.
    for (int k = 1; k <= n && k <= kUsedSlots; ++k) {
      const int slot = m.fitPoints.slot[slit][k];
      if (slot < 1 || slot > kUsedSlots) continue;
      const double residual =
          m.fitPoints.wavelength[slit][k] - m.fitPoints.fittedWavelength[slit][k];
      const double step = m.scanTable.at(slit, slot).centre + correction;
      add(slit, slit, slot, AxisValue(axis, slit, slot, step, m.fitPoints.wavelength[slit][k]),
          residual);
    }
    // Only slits the last run fitted, and only with a known correction, show their unchecked
    // lines.
    if (n == 0 || !corrected) continue;
    // Lines stored but left out of the fit, against the slit's fitted polynomial.
    for (int slot = 1; slot <= kUsedSlots; ++slot) {
      const LineScan& scan = m.scanTable.at(slit, slot);
      if (!scan.InUse() || m.controls.LineGrid[slit][slot].checked) continue;
      const double x = static_cast<double>(scan.centre) + correction;
      add(kSlitCount + slit, slit, slot, AxisValue(axis, slit, slot, x, scan.wavelength),
          scan.wavelength - DispersionAt(m.polynomials, x, slit));
    }
  }

  // The band of a good fit, across the points drawn.
  for (int edge = 0; edge < 2; ++edge) {
    Series& s = d.chart.series[2 * kSlitCount + edge];
    s.name = edge ? "BandLow" : "BandHigh";
    s.title = edge ? "" : "+-0.14 A";
    s.kind = SeriesKind::Line;
    s.colour = colours::kGrey;
    s.style = LineStyle::Dashed;
    if (lo <= hi) {
      // The padding is at least 0.5. For a step range of 2800 to 3300 it is 30, so the band runs
      // from 2770 to 3330; for slits 0 to 5, 0.3 is raised to 0.5.
      const double pad = std::max(0.5, (hi - lo) * 0.06);
      const double y = edge ? -kResidualBand : kResidualBand;
      s.Add(lo - pad, y, colours::kGrey);
      s.Add(hi + pad, y, colours::kGrey);
    }
  }
  return d;
}

}  // namespace gc
