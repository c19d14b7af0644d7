#pragma once

#include <array>
#include <string>
#include <vector>

#include "shell/model.h"
#include "shell/operator.h"

// The absorption summary of a processing run: the fitted dispersion evaluated at the micrometer
// position of the ozone measurement.
namespace gc {

// The ozone measurement step P = trunc(ZERO) + trunc(CalStep) + (CalStep - ScanCalStep): the
// edits' texts converted as decimal numbers and truncated toward zero, moved by the change of the
// cal step since the scans were taken (the CalStep text as a whole number). A text that does not
// convert raises a conversion error.
int OzoneMeasurementStep(const Model& m);

// The figures of the summary at full precision, at P (see AbsorptionFigures). A sum that needs
// the coefficient of a slit beyond its cross-section table (OzoneAbsorptionWithinTable) is not
// computed: not a number, never 0, and marked in `notComputed`; `gaps` then names each such slit
// and table, in the order of the slits. A bad ZERO, CalStep or O3T text raises a
// conversion error.
AbsorptionFigures ComputeAbsorptionFigures(const Model& m);

// Appends one line to the Abs. memo: the six slit wavelengths at P, floored to 0.01 Angstrom,
// then the ozone coefficient in the ozone weighting (A), the SO2 coefficient in the SO2
// weighting (B) and the ozone coefficient in the SO2 weighting (C), each floored to 0.0001; nine
// fields separated by two spaces. The figures stay in the model as numbers (`absorption`). A
// sum that cannot be computed is shown as "n/a", and each gap behind it is a warning to the
// operator. A bad ZERO, CalStep or O3T text stops it before any line is added.
void AbsorptionSummary(Model& m, Operator& op);

// The text of a summary field: `value` rounded down (toward minus infinity) to 2 or 4 decimals,
// in the general form.
std::string FlooredField(double value, int decimals);
// The number that field shows: `value` rounded down to 2 or 4 decimals, the double nearest to
// that decimal.
double FlooredFigure(double value, int decimals);

}  // namespace gc
