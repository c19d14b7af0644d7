#pragma once

#include <array>
#include <string>

#include "report/operational_constants.h"
#include "report/save_settings.h"
#include "shell/model.h"

// The Umkehr constants of the LF report: ozone coefficients of slits 1 to 4 at the ozone
// position and of slits 2 to 5 at the Umkehr offset, where slit 2 sees what slit 5 sees at the
// ozone position.
namespace gc {

struct UmkehrPositions {
  int umkOffset = 0;  // UmkOffset: the second position, relative to ZERO
  int no2Switch = 0;  // No2Switch: minus the steps from the ozone position to slit 1 at 2876 A
};

// Raises a grating-model error when a wavelength lies beyond the turning point of the
// dispersion of slit 2 or slit 1.
UmkehrPositions ComputeUmkehrPositions(const Model& m, const SaveSettings& settings);

// The figures of one UmkehrBlock.
struct UmkehrFigures {
  int blockStep = 0;  // d
  int step = 0;       // s = trunc(ZERO + d)
  bool first = true;  // the first block evaluates its wavelengths at s + StepCorrection
  SlitValues wavelength{}, resolution{}, so2Absorption{};
  SlitValues umkehrValues{};  // ozone coefficient times ln 10, per slit
  double ozoneSum = 0;        // A
  double ozoneInSo2Sum = 0;   // C
  SlitValues rayleigh{};      // at the block's step without StepCorrection
  // First block only: the new weightings and their sums.
  SlitWeights newWeights;
  double newOzoneSum = 0;  // ln 10 * sum a W
  double newSo2Sum = 0;    // sum a V
};

struct UmkehrConstants {
  UmkehrPositions positions;
  UmkehrFigures first, second;
};

UmkehrFigures ComputeUmkehrBlock(const Model& m, const SaveSettings& settings, int d, bool first);
UmkehrConstants ComputeUmkehrConstants(const Model& m, const SaveSettings& settings,
                                       const UmkehrPositions& positions);

// "Umkher:" and the wavelength, resolution and ozone rows of a block.
std::string FormatUmkehrBlock(const UmkehrFigures& f);
// The two groups: the first block with its weighting and Rayleigh lines, the second with its
// Rayleigh line.
std::string FormatUmkehrGroups(const UmkehrConstants& u);
// The header line with ZERO, CalStep, UmkOffset and the NO2 switch, and the two lines for the
// instrument's Umkehr set-up.
std::string FormatUmkehrSetup(const UmkehrConstants& u, const SaveSettings& settings);
// The closing note on the ozone cross-sections used.
std::string ClosingNote(const SaveSettings& settings);

}  // namespace gc
