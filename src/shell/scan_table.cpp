/*
 * Empties a table by setting each cell's wavelength to the empty mark.
 */
#include "shell/scan_table.h"

namespace gc {

void EmptyScanTable(ScanTable& table) {
  for (int slit = 0; slit < kSlitCount; ++slit)
    for (int slot = 0; slot < kSlotCapacity; ++slot)
      table.at(slit, slot).wavelength = kEmptyWavelength;
}

}  // namespace gc
