#pragma once

#include <chrono>
#include <string>

#include "report/save_settings.h"
#include "shell/model.h"

// The dispersion-constants file and its two companions: per slit the coefficients of wavelength
// (or line width) against the micrometer step, slits 1 to 5 first and slit 0 last, then the same
// coefficients times 1.5.
namespace gc {

// A block of `n` coefficients per slit (at most the row's length) from the rows `rows`, each
// value as "%g": 12 n lines.
template <typename Rows>
std::string CoefficientBlock(const Rows& rows, int n);

// The date as the instrument's files carry it, "ddd, mmm dd/yy" with English names whatever the
// machine's locale: 13 December 2024 gives "Fri, Dec 13/24".
std::string DcfDate(std::chrono::year_month_day date);

// Today's date on the machine's clock, in local time.
std::chrono::year_month_day LocalToday();

// The dispersion-constants file: three coefficients per slit, the date, ZERO, CalStep and
// UmkOffset. `cubic` chooses the economised quadratic of a cubic run, otherwise the quadratic of
// the dispersion.
std::string DcfFileText(const Model& m, bool cubic, const SaveSettings& settings, int umkOffset,
                        std::chrono::year_month_day date);
// The cubic file: the four coefficients of the cubic dispersion per slit, then the same lines.
std::string CubicFileText(const Model& m, const SaveSettings& settings, int umkOffset,
                          std::chrono::year_month_day date);
// The resolution file: the straight lines of the line widths, then nine hyphens.
std::string ResolutionFileText(const Model& m);

}  // namespace gc
