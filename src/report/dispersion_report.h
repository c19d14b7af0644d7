#pragma once

#include <string>

#include "report/save_settings.h"
#include "shell/model.h"

// What a save reports about the dispersion fit itself: the LF report's title, the line data file
// and the LF report's section of each slit.
namespace gc {

// "Slit equations", a line of 20 equals signs and an empty line.
std::string LfTitle();

// The line data file: one line of fourteen values per fit point, slit 0 first, points in fit
// order. The grid box of a point whose cell is empty is unchecked first; with SaveChecked
// ("Chkd only") checked a point whose box is unchecked is left out.
std::string LineDataFile(Model& m, const SaveSettings& settings);

// The LF report's section of one slit: every fit point with its line fit, the slit's
// wavelength polynomial and the given, fitted and difference rows.
std::string SlitSection(const Model& m, int slit);

}  // namespace gc
