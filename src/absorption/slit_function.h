#pragma once

#include <numbers>
#include <optional>

#include "absorption/cross_section_tables.h"
#include "shell/model.h"

// The absorption coefficient that a slit sees: the laboratory cross-section averaged over the
// slit's trapezoidal slit function, as a decadic coefficient per atmosphere-centimetre.
namespace gc {

enum class OzoneTable { BassPaur, Serdyuchenko };

// The ozone table choice and temperature (degrees Celsius) of an ozone convolution.
struct OzoneSettings {
  OzoneTable table = OzoneTable::BassPaur;
  double temperature = -45.0;
};

// Reads the window's choice: BassNPaur selected means Bass and Paur, anything else Serdyuchenko;
// the O3T text is converted as a decimal number also when Bass and Paur is chosen, so a bad
// text stops the command (conversion error).
OzoneSettings ReadOzoneSettings(const Model& m);

// Ozone absorption coefficient of a slit centred at `centre` with half-width `halfWidth`
// (Angstrom). 0 for an empty window or a half-width of 0 or less. Callers negate it.
double OzoneAbsorption(double centre, double halfWidth, const OzoneSettings& settings);
// Sulphur-dioxide absorption coefficient of the slit, likewise.
double So2Absorption(double centre, double halfWidth);

// Molecules per cm3 of a gas at 0 C and one atmosphere: turns a cross-section (cm2) into an
// absorption coefficient per atmosphere-centimetre.
inline constexpr double kLoschmidtNumber = 2.686754e19;

// The ozone convolution with the Serdyuchenko table visits rows 0 to 7988 (290.00 to 369.88 nm);
// the table's last row is never reached.
inline constexpr int kSerdyuchenkoRowsVisited = 7989;

// Where a table wavelength lies relative to a slit window, in the order of the wavelength axis.
enum class SlitZone { Before, LeftFlank, Top, RightFlank, Past };

// The zone of wavelength x for the window centred at c with half-width h. The four tests are made
// in this order and the first that holds decides, so a row exactly at c - 0.13 h is in the top
// and a row exactly at c + h is past.
inline SlitZone FindSlitZone(double x, double c, double h) {
  if (x < c - h) return SlitZone::Before;
  if (x < c - 0.13 * h) return SlitZone::LeftFlank;
  if (x < c + 0.13 * h) return SlitZone::Top;
  if (x < c + h) return SlitZone::RightFlank;
  return SlitZone::Past;
}

// The slit function's weight of a row inside the window: a triangle of half-base h and peak 1/h
// cut flat at 0.87 of its height over the middle 26 % of the base. Continuous at every boundary;
// only the ratios matter because the mean is normalised.
inline double SlitWeight(SlitZone zone, double x, double c, double h) {
  switch (zone) {
    case SlitZone::LeftFlank:
      return (x - (c - h)) / (h * h);
    case SlitZone::Top:
      return 0.87 / h;
    case SlitZone::RightFlank:
      return ((c + h) - x) / (h * h);
    default:
      return 0;
  }
}

// The two sums of one convolution: W, the sum of the weights of the rows inside the window, and
// S, the sum of weight times cross-section.
struct SlitSums {
  double weights = 0;  // W
  double cross = 0;    // S
};

// The slit-weighted sums over the rows 0..rowCount-1 that `rowAt(row)` gives (a CrossSectionRow
// each, ascending wavelength). The rows are visited from the first; rows below the window are
// skipped and the first row at or beyond its upper edge ends the scan. Rows are neither
// interpolated nor weighted by their spacing: a repeated wavelength counts twice.
template <typename RowAt>
SlitSums SumSlitFunction(double centre, double halfWidth, int rowCount, RowAt&& rowAt) {
  SlitSums sums;
  for (int r = 0; r < rowCount; ++r) {
    const CrossSectionRow row = rowAt(r);
    const SlitZone zone = FindSlitZone(row.wavelength, centre, halfWidth);
    if (zone == SlitZone::Before) continue;
    if (zone == SlitZone::Past) break;
    const double w = SlitWeight(zone, row.wavelength, centre, halfWidth);
    sums.weights += w;
    sums.cross += w * row.crossSection;
  }
  return sums;
}

// The mean cross-section S / W as a decadic absorption coefficient per atmosphere-centimetre.
inline double AbsorptionCoefficient(const SlitSums& sums) {
  return (sums.cross / sums.weights) * kLoschmidtNumber / std::numbers::ln10;
}

// The slit-weighted mean cross-section of the rows, as a decadic absorption coefficient; 0 when
// no row lies inside the window.
template <typename RowAt>
double ConvolveSlitFunction(double centre, double halfWidth, int rowCount, RowAt&& rowAt) {
  const SlitSums sums = SumSlitFunction(centre, halfWidth, rowCount, rowAt);
  return sums.weights == 0 ? 0 : AbsorptionCoefficient(sums);
}

// The wavelengths that an ozone convolution or the SO2 convolution visits (Angstrom), and the
// table's name as messages give it.
struct TableExtent {
  double first = 0, last = 0;
  const char* name = "";
};
TableExtent OzoneTableExtent(const OzoneSettings& settings);
TableExtent So2TableExtent();

// The coefficient of a slit that the table covers; nothing when the slit's centre wavelength lies
// outside the table's wavelengths (the mean would be that of the rows at the table's edge, not
// the slit's) or when its window holds no row (a half-width of 0 or less). OzoneAbsorption and
// So2Absorption give 0 or the edge's mean there, as the reports' figures always have.
std::optional<double> OzoneAbsorptionWithinTable(double centre, double halfWidth,
                                                 const OzoneSettings& settings);
std::optional<double> So2AbsorptionWithinTable(double centre, double halfWidth);

}  // namespace gc
