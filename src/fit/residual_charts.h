#pragma once

#include <vector>

#include "shell/chart.h"
#include "shell/model.h"

// The four residual charts as the window shows them: the model's chart holds one series of the
// last run's residuals; the window draws them per slit, each slit in its own colour with a
// legend, the stored but unchecked lines of the fitted slits hollow, and the +-0.14 Angstrom band
// within which a line fits well.
namespace gc {

// Which residual chart: against the slit, the line slot, the step and the wavelength.
enum class ResidualAxis { Slit, Line, Step, Wavelength };

// The cell each drawn point stands for, per series and point, for naming and showing its scan.
struct PointCell {
  int slit = 0;
  int slot = 0;
};

struct ResidualDisplay {
  Chart chart;
  std::vector<std::vector<PointCell>> cells;  // parallel to chart.series and their points
};

// Series 0 to 5: the checked lines of slits 0 to 5; 6 to 11: their unchecked lines, hollow;
// 12 and 13: the band's edges. A slit that the last run did not fit (its memo is empty) has no
// points. Each point's label names its file, slit, line and residual.
ResidualDisplay BuildResidualDisplay(const Model& m, const Chart& design, ResidualAxis axis);

inline constexpr double kResidualBand = 0.14;

// The colour of each slit in the window's charts.
Rgb SlitColour(int slit);

}  // namespace gc
