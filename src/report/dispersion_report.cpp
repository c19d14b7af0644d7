/*
 * Builds the plain-text line data file and the LF report's per-slit sections from the model's fit
 * points. Both walk each slit's points from index 1 to its count, mapping each point through
 * fp.slot to its line slot in the scan table and in the file names. LineDataFile also writes into
 * the model, unchecking the grid boxes of empty cells, which is why it takes the model by
 * non-const reference.
 */
#include "report/dispersion_report.h"

#include "shell/format.h"
#include "shell/line_grid.h"

namespace gc {

std::string LfTitle() {
  return "Slit equations\n====================\n\n";
}

std::string LineDataFile(Model& m, const SaveSettings& settings) {
  std::string out;
  const FitPoints& fp = m.fitPoints;
  for (int s = 0; s < kSlitCount; ++s) {
    // Fit point indices start at 1; slot gives the line slot k of point j.
    for (int j = 1; j <= fp.count[s]; ++j) {
      const int k = fp.slot[s][j];
      const LineScan& cell = m.scanTable.at(s, k);
      // The box is unchecked whatever SaveChecked says, so an empty cell's box ends up unchecked
      // even when its point is still written.
      if (cell.wavelength == kEmptyWavelength) SetGridChecked(m, s, k, false);
      // A point is dropped only when its box is unchecked and SaveChecked is on at the same time.
      if (!GridBox(m, s, k).checked && m.controls.SaveChecked.checked) continue;
      // The 32-bit fields are widened before any difference or sum is taken.
      const double centroid = cell.centroid, apex = cell.apexStep, centre = cell.centre,
                   width = cell.width;
      // The sixth value is centroid minus apex step.
      out += Format("Slit %2d Line %2d  %10.4f %10.4f %10.3f %11.7f ", s, k, centroid, apex,
                    static_cast<double>(cell.wavelength), centroid - apex);
      // The line's edges are centre minus and plus width, then the centre shifted by
      // stepCorrection, the width, and last the given minus fitted wavelength.
      out += Format("%10.1f %10.3f %10.1f %10.2f %10.2f %10.3f %10.4f %10.3f\n",
                    static_cast<double>(cell.fitLowIntercept), static_cast<double>(cell.fitSlope),
                    static_cast<double>(cell.fitHighIntercept), centre - width, centre + width,
                    centre + settings.stepCorrection, width,
                    fp.wavelength[s][j] - fp.fittedWavelength[s][j]);
    }
  }
  return out;
}

std::string SlitSection(const Model& m, int s) {
  const FitPoints& fp = m.fitPoints;
  std::string out = Format("                               Slit # %d\n", s);
  out += "                               =======\n\n";
  for (int j = 1; j <= fp.count[s]; ++j) {
    const int k = fp.slot[s][j];
    const LineScan& cell = m.scanTable.at(s, k);
    const double centroid = cell.centroid, apex = cell.apexStep, centre = cell.centre,
                 width = cell.width;
    // Unlike the data file, this prints the plain centre and no per-line residual; the residuals
    // appear in the accuracy row below.
    out += Format("Line %d file %s %.4f %.4f %.3f %.7f\n", k, m.fileNames[s][k].c_str(), centroid,
                  apex, static_cast<double>(cell.wavelength), centroid - apex);
    out +=
        Format("%.1f %.3f %.1f %.2f %.2f %.3f %.4f\n\n", static_cast<double>(cell.fitLowIntercept),
               static_cast<double>(cell.fitSlope), static_cast<double>(cell.fitHighIntercept),
               centre - width, centre + width, centre, width);
  }
  const auto& c = m.polynomials.dispersion[s];
  // The first three constants always print; a fourth follows only when termCount is above 3.
  out += Format("Wavelength versus step # constants: %.2f %.6g %.6g", c[0], c[1], c[2]);
  out += m.polynomials.termCount > 3 ? Format(" %.6g\n", c[3]) : std::string("\n");
  out += "Wavelength (given): ";
  // The three rows use the same point order, so column j of each refers to the same line.
  for (int j = 1; j <= fp.count[s]; ++j) out += Format("  %7.2f", fp.wavelength[s][j]);
  out += "\nWavelength (calc):  ";
  for (int j = 1; j <= fp.count[s]; ++j) out += Format("  %7.2f", fp.fittedWavelength[s][j]);
  out += "\nAccuracy(giv-cal):  ";
  for (int j = 1; j <= fp.count[s]; ++j)
    out += Format("  %7.3f", fp.wavelength[s][j] - fp.fittedWavelength[s][j]);
  out += "\n\n";
  return out;
}

}  // namespace gc
