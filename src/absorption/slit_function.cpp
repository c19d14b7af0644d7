/*
 * Reads the ozone settings from the window and feeds the three tables into the slit-function sums
 * of slit_function.h. The plain forms return 0 when the window is empty, or the mean of the edge
 * rows when the slit lies past a table. The WithinTable forms first test the centre against the
 * table's extent, and return nothing outside it or when the window holds no row. Serdyuchenko rows
 * are read only up to kSerdyuchenkoRowsVisited, both in the sums and in the extent, so the extent
 * covers exactly the rows a sum can reach.
 */
#include "absorption/slit_function.h"

#include "shell/text_convert.h"

namespace gc {

OzoneSettings ReadOzoneSettings(const Model& m) {
  OzoneSettings settings;
  // The temperature text is converted first, whatever the table: a bad text stops the command.
  settings.temperature = ToDecimal(m.controls.O3T.text);
  settings.table = m.controls.BassNPaur.checked ? OzoneTable::BassPaur : OzoneTable::Serdyuchenko;
  return settings;
}

double OzoneAbsorption(double centre, double halfWidth, const OzoneSettings& settings) {
  if (settings.table == OzoneTable::BassPaur)
    return ConvolveSlitFunction(centre, halfWidth, BassPaurTable::RowCount(), BassPaurTable::Row);
  const double t = settings.temperature;
  // The temperature is captured by value, so every row the sum reads is evaluated at the settings'
  // temperature.
  return ConvolveSlitFunction(centre, halfWidth, kSerdyuchenkoRowsVisited,
                              [t](int row) { return SerdyuchenkoTable::Row(row, t); });
}

double So2Absorption(double centre, double halfWidth) {
  return ConvolveSlitFunction(centre, halfWidth, So2Table::RowCount(), So2Table::Row);
}

namespace {

template <typename RowAt>
std::optional<double> ConvolveWithinTable(double centre, double halfWidth, int rowCount,
                                          const TableExtent& extent, RowAt&& rowAt) {
  // The test is written negated so that a NaN centre also returns nothing.
  if (!(centre >= extent.first && centre <= extent.last)) return std::nullopt;
  const SlitSums sums = SumSlitFunction(centre, halfWidth, rowCount, rowAt);
  // Also negated: a weight sum of 0 (no row in the window) or NaN returns nothing rather than
  // dividing by it.
  if (!(sums.weights > 0)) return std::nullopt;
  return AbsorptionCoefficient(sums);
}

}  // namespace

TableExtent OzoneTableExtent(const OzoneSettings& settings) {
  if (settings.table == OzoneTable::BassPaur)
    return {BassPaurTable::Row(0).wavelength,
            BassPaurTable::Row(BassPaurTable::RowCount() - 1).wavelength, "Bass and Paur ozone"};
  // These rows are evaluated at 0 C because only their wavelengths are used, and those do not
  // depend on temperature. The upper end is the last row visited, not the table's last row.
  return {SerdyuchenkoTable::Row(0, 0).wavelength,
          SerdyuchenkoTable::Row(kSerdyuchenkoRowsVisited - 1, 0).wavelength, "Serdyuchenko ozone"};
}

TableExtent So2TableExtent() {
  return {So2Table::Row(0).wavelength, So2Table::Row(So2Table::RowCount() - 1).wavelength, "SO2"};
}

std::optional<double> OzoneAbsorptionWithinTable(double centre, double halfWidth,
                                                 const OzoneSettings& settings) {
  const TableExtent extent = OzoneTableExtent(settings);
  if (settings.table == OzoneTable::BassPaur)
    return ConvolveWithinTable(centre, halfWidth, BassPaurTable::RowCount(), extent,
                               BassPaurTable::Row);
  const double t = settings.temperature;
  return ConvolveWithinTable(centre, halfWidth, kSerdyuchenkoRowsVisited, extent,
                             [t](int row) { return SerdyuchenkoTable::Row(row, t); });
}

// The extent is built on every call; the SO2 table has no settings.
std::optional<double> So2AbsorptionWithinTable(double centre, double halfWidth) {
  return ConvolveWithinTable(centre, halfWidth, So2Table::RowCount(), So2TableExtent(),
                             So2Table::Row);
}

}  // namespace gc
