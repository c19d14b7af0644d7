#pragma once

#include <array>
#include <string>

#include "shell/model.h"

// The absorption summary of a processing run: the fitted dispersion evaluated at the micrometer
// position of the ozone measurement.
namespace gc {

// The ozone measurement step P = trunc(ZERO) + trunc(CalStep) + (CalStep - ScanCalStep): the
// edits' texts converted as decimal numbers and truncated toward zero, moved by the change of the
// cal step since the scans were taken (the CalStep text as a whole number). A text that does not
// convert raises a ConversionError.
int OzoneMeasurementStep(const Model& m);

// The figures of the summary at full precision, at P (see AbsorptionFigures). A bad ZERO,
// CalStep or O3T text raises a ConversionError.
AbsorptionFigures ComputeAbsorptionFigures(const Model& m);

// Appends one line to the Abs. memo: the six slit wavelengths at P, floored to 0.01 Angstrom,
// then the ozone coefficient in the ozone weighting (A), the SO2 coefficient in the SO2
// weighting (B) and the ozone coefficient in the SO2 weighting (C), each floored to 0.0001; nine
// fields separated by two spaces. The figures stay in the model as numbers (`absorption`). A
// bad ZERO, CalStep or O3T text stops it before any line is added.
void AbsorptionSummary(Model& m);

// The text of a summary field: `value` rounded down (toward minus infinity) to 2 or 4 decimals,
// in the general form.
std::string FlooredField(double value, int decimals);
// The number that field shows: `value` rounded down to 2 or 4 decimals, the double nearest to
// that decimal.
double FlooredFigure(double value, int decimals);

}  // namespace gc
