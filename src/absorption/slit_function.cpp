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
  return ConvolveSlitFunction(centre, halfWidth, kSerdyuchenkoRowsVisited,
                              [t](int row) { return SerdyuchenkoTable::Row(row, t); });
}

double So2Absorption(double centre, double halfWidth) {
  return ConvolveSlitFunction(centre, halfWidth, So2Table::RowCount(), So2Table::Row);
}

}  // namespace gc
