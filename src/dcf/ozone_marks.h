#pragma once

#include <array>

#include "shell/model.h"
#include "shell/scan_table.h"

// "MK O3": narrowing the line selection to the lines near the wavelengths that the ozone
// measurement uses.
namespace gc {

// Per slit 0 to 5, the wavelength in Angstrom around which the slit's lines stay selected in the
// quadratic mode.
inline constexpr std::array<double, kSlitCount> kNominalOzoneWavelengths{3031.0, 3062.0, 3100.0,
                                                                         3134.0, 3167.0, 3199.0};

// `btnMarkForOzone`: advances `ozoneMarkState` (0, 2000, 1500, 1200, then 0 again), shows it in
// the caption and unchecks every checked line outside the window it gives: in the cubic mode
// centres beyond ZERO + CalStep +- state steps; in the quadratic mode wavelengths beyond the
// slit's nominal ozone wavelength +- trunc(0.065 state) Angstrom, keeping at least four lines
// of each slit. A CalStep or ZERO text that is not a whole number stops it before anything
// changes.
void MarkLinesForOzone(Model& m);
inline void btnMarkForOzoneClick(Model& m) {
  MarkLinesForOzone(m);
}

}  // namespace gc
