#include "scan/scan_chart.h"

#include <cmath>
#include <string>

#include "scan/scan_reader.h"
#include "shell/format.h"

namespace gc {

void ShowScan(Model& m, const LineScan& scan) {
  using namespace colours;
  Chart& g = m.controls.Graph;
  for (auto& s : g.series) s.Clear();

  // The title rounds the stored 32-bit wavelength down to three decimals.
  const double shown = std::floor(static_cast<double>(scan.wavelength) * 1000) * 0.001;
  g.title = "Line = " + FormatGeneral(shown) + " slit: " + std::string(1, scan.slitText);

  const int n = ScanRowCount(m);
  Series& forward = g.Get(SeriesId::ForwardScan);
  Series& backward = g.Get(SeriesId::BackwardScan);
  for (int i = 1; i <= n / 2; ++i) forward.Add(scan.step[i], scan.counts[i], kMaroon);
  for (int i = n / 2 + 1; i <= n; ++i) backward.Add(scan.step[i], scan.counts[i], kNavy);

  // Centre mark: a red vertical line from the floor to 5 % above the apex of the flank lines,
  // labelled at its foot with the centre and its offset from the expected step.
  const double centre = scan.centre;
  const double apexHeight = (static_cast<double>(scan.lowSlope) * scan.highIntercept -
                             static_cast<double>(scan.lowIntercept) * scan.highSlope) /
                            (static_cast<double>(scan.lowSlope) - scan.highSlope);
  std::string label = FormatPicture(centre, "####.0   ");
  label += scan.nominalCentre == 151.0f ? std::string("???")
                                        : FormatPicture(centre - scan.nominalCentre, "##0.0 ");
  Series& mark = g.Get(SeriesId::CentreMark);
  mark.Add(centre, 0, kRed, label);
  mark.Add(centre, 1.05 * apexHeight, kRed, " ");

  const double slope = scan.fitSlope, lowIcpt = scan.fitLowIntercept,
               highIcpt = scan.fitHighIntercept;
  const double xL = -lowIcpt / slope;
  Series& lowFlank = g.Get(SeriesId::LowFlank);
  lowFlank.Add(xL, lowIcpt + slope * xL, kLime);
  lowFlank.Add(centre + 5, lowIcpt + slope * (centre + 5), kLime);
  const double xH = highIcpt / slope;
  Series& highFlank = g.Get(SeriesId::HighFlank);
  highFlank.Add(centre - 5, highIcpt - slope * (centre - 5), kLime);
  highFlank.Add(xH, highIcpt - slope * xH, kLime);

  // Half the base width at half height: the full width at half maximum of the triangle.
  const double h = apexHeight / 2;
  if (std::isfinite(h) && std::isfinite(centre) && std::isfinite(scan.width)) {
    Series& arrows = g.Get(SeriesId::HalfWidth);
    arrows.arrows.push_back({centre, h, centre + scan.width / 4.0, h, kLime});
    arrows.arrows.push_back({centre, h, centre - scan.width / 4.0, h, kLime});
  }
}

}  // namespace gc
