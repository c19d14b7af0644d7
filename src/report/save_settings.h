#pragma once

#include "absorption/slit_function.h"
#include "shell/model.h"

// The window's texts that a save reads, converted once before any file is opened so that a bad
// text stops the save with nothing written.
namespace gc {

struct SaveSettings {
  double zero = 0;         // ZERO as a decimal number
  double calStep = 0;      // CalStep as a decimal number
  int stepCorrection = 0;  // CalStep as a whole number - ScanCalStep: the shift of the step scale
  int stepRange = 0;       // StepRange: half-width of the range of candidate cal steps
  OzoneSettings ozone;     // BassNPaur and O3T
};

// Converts ZERO, CalStep (as decimal and as whole number), StepRange and O3T; a text that does
// not convert raises its conversion error.
SaveSettings ReadSaveSettings(const Model& m);

// A real value made a step: truncated toward zero, kept within the range of an int (a value that
// is not a number gives 0).
int TruncateToStep(double value);

}  // namespace gc
