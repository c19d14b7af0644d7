#pragma once

#include <string>
#include <vector>

#include "uncertainty/calibration_uncertainty.h"

// The text of the uncertainty figures as the window's "Unc." page and the batch block show them.
namespace gc {

// One line per slit (wavelength and resolution at the ozone step with their uncertainties and
// the degrees of freedom), one line of the three sums, one line of the wavelengths'
// uncertainties per candidate cal step, and with an old constants file the comparison lines
// and the verdict.
std::vector<std::string> UncertaintyLines(const CalibrationUncertainty& u);

// Computes the figures of the last run and puts their lines into the model's uncertainty memo;
// an error puts its message there instead, so the run's other results stay.
void ShowUncertainty(Model& m);

}  // namespace gc
