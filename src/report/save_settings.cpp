/*
 * Converts the window's texts that a save needs into SaveSettings once, before anything is
 * written. It also clamps real step values into the range of an int.
 */
#include "report/save_settings.h"

#include <climits>
#include <cmath>

#include "shell/text_convert.h"

namespace gc {

SaveSettings ReadSaveSettings(const Model& m) {
  const Controls& c = m.controls;
  SaveSettings s;
  s.zero = ToDecimal(c.ZERO.text);
  s.calStep = ToDecimal(c.CalStep.text);
  s.stepCorrection = StepCorrection(m);
  s.stepRange = ToInteger(c.StepRange.text);
  s.ozone = ReadOzoneSettings(m);
  return s;
}

int TruncateToStep(double value) {
  // A few examples: trunc(-2.7) gives -2, 1e12 gives INT_MAX, and an infinity clamps to INT_MAX or
  // INT_MIN.
  if (std::isnan(value)) return 0;
  const double t = std::trunc(value);
  if (t >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (t <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(t);
}

}  // namespace gc
