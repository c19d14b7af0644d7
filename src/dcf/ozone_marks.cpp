/*
 * Each click advances the shared `ozoneMarkState`, which persists between clicks, and unchecks the
 * grid lines of each slit that fall outside the window it sets. The quadratic mode counts a slit's
 * checked lines before the pass so that the slit never drops below the minimum; the cubic mode has
 * no such floor.
 */
#include "dcf/ozone_marks.h"

#include <cmath>

#include "shell/format.h"
#include "shell/line_grid.h"
#include "shell/text_convert.h"

namespace gc {

namespace {

constexpr int kMinimumLinesKept = 4;

int NextOzoneMarkState(int state) {
  switch (state) {
    case 0:
      return 2000;
    case 2000:
      return 1500;
    case 1500:
      return 1200;
    default:
      return 0;
  }
}

}  // namespace

void MarkLinesForOzone(Model& m) {
  Controls& c = m.controls;
  // Read before the state advances, so a text that is not a whole number leaves the state and the
  // caption as they were.
  const int zc = ToInteger(c.CalStep.text) + ToInteger(c.ZERO.text);
  const int state = m.ozoneMarkState = NextOzoneMarkState(m.ozoneMarkState);
  // The half-width in Angstrom of the quadratic mode: 130, 97, 78 or 0.
  const int halfWidth = static_cast<int>(std::trunc(0.065 * state));
  c.btnMarkForOzone.caption = "MK O3 " + FormatPicture(state, "####");

  const bool cubic = c.NewDsp.checked;
  for (int slit = 0; slit < kSlitCount; ++slit) {
    int checkedCount = 0;
    for (int slot = 1; slot <= kUsedSlots; ++slot) checkedCount += GridBox(m, slit, slot).checked;
    const double nominal = kNominalOzoneWavelengths[slit];
    for (int slot = 1; slot <= kUsedSlots; ++slot) {
      if (!GridBox(m, slit, slot).checked) continue;
      const LineScan& scan = m.scanTable.at(slit, slot);
      if (cubic) {
        const double centre = scan.centre;
        if (centre < zc - state || centre > zc + state) SetGridChecked(m, slit, slot, false);
      } else {
        const double wavelength = scan.wavelength;
        const bool outside = wavelength < nominal - halfWidth || wavelength > nominal + halfWidth;
        // Example: state 1500 gives trunc(97.5) = 97, so slit 0 keeps lines from 2934 to 3128
        // Angstrom.
        if (outside && checkedCount > kMinimumLinesKept) {
          SetGridChecked(m, slit, slot, false);
          --checkedCount;
        }
      }
    }
  }
}

}  // namespace gc
