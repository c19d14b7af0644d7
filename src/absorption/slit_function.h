#pragma once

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
// text stops the command (ConversionError).
OzoneSettings ReadOzoneSettings(const Model& m);

// Ozone absorption coefficient of a slit centred at `centre` with half-width `halfWidth`
// (Angstrom). 0 for an empty window or a half-width of 0 or less. Callers negate it.
double OzoneAbsorption(double centre, double halfWidth, const OzoneSettings& settings);
// Sulphur-dioxide absorption coefficient of the slit, likewise.
double So2Absorption(double centre, double halfWidth);

}  // namespace gc
