/*
 * Writes the text of the dispersion-constants, cubic and resolution files from a fitted model's
 * slit polynomials. Each file is a coefficient block made by CoefficientBlock. The first two then
 * add a shared trailer of date, ZERO, CalStep and UmkOffset, and the resolution file adds a line
 * of hyphens. DcfDate renders a calendar date in a fixed English form, and LocalToday reads that
 * date from the machine clock.
 */
#include "report/dcf_files.h"

#include <algorithm>
#include <ctime>

#include "platform/local_time.h"
#include "shell/format.h"

namespace gc {

template <typename Rows>
std::string CoefficientBlock(const Rows& rows, int n) {
  // Clamping keeps n within a row's length, so asking for 4 on a three-wide row writes three
  // values per slit, and a negative count writes nothing.
  n = std::clamp(n, 0, static_cast<int>(rows[0].size()));
  static constexpr int kSlitOrder[kSlitCount] = {1, 2, 3, 4, 5, 0};
  std::string out;
  for (int s : kSlitOrder)
    for (int i = 0; i < n; ++i) out += Format("%g\n", rows[s][i]);
  for (int s : kSlitOrder)
    for (int i = 0; i < n; ++i) out += Format("%g\n", rows[s][i] * 3 * 0.5);
  return out;
}

// Explicit instantiations for the two row types the writers below pass, because the template's
// body is only in this file.
template std::string CoefficientBlock(const std::array<SlitPolynomials::Row, kSlitCount>&, int);
template std::string CoefficientBlock(const std::array<std::array<double, 3>, kSlitCount>&, int);

std::string DcfDate(std::chrono::year_month_day date) {
  static constexpr const char* kDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // The weekday comes from the day count since the epoch; c_encoding gives 0 for Sunday, matching
  // the first entry of kDays.
  const std::chrono::weekday weekday{std::chrono::sys_days{date}};
  const int year = static_cast<int>(date.year());
  // The year is cut to two digits, and adding 100 before the second modulo keeps negative years in
  // range: 2024 gives 24, -1 gives 99.
  return Format("%s, %s %02u/%02d", kDays[weekday.c_encoding()],
                kMonths[static_cast<unsigned>(date.month()) - 1], static_cast<unsigned>(date.day()),
                ((year % 100) + 100) % 100);
}

std::chrono::year_month_day LocalToday() {
  const std::time_t now = std::time(nullptr);
  const std::tm local = platform::LocalTime(now);
  // tm_year counts from 1900 and tm_mon from 0, hence the +1900 and +1.
  return std::chrono::year_month_day{std::chrono::year{local.tm_year + 1900},
                                     std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)},
                                     std::chrono::day{static_cast<unsigned>(local.tm_mday)}};
}

namespace {

std::string DcfTrailer(const SaveSettings& settings, int umkOffset,
                       std::chrono::year_month_day date) {
  // The date line, then ZERO and CalStep rounded to whole numbers by %.0f, then UmkOffset, one per
  // line.
  return Format("%s\n", DcfDate(date).c_str()) +
         Format("%.0f\n%.0f\n%d\n", settings.zero, settings.calStep, umkOffset);
}

}  // namespace

std::string DcfFileText(const Model& m, bool cubic, const SaveSettings& settings, int umkOffset,
                        std::chrono::year_month_day date) {
  // Always three coefficients per slit: readers of the file take the first eighteen numbers as
  // the quadratics of the six slits.
  const auto& rows = cubic ? m.polynomials.derivedQuadratic : m.polynomials.dispersion;
  return CoefficientBlock(rows, 3) + DcfTrailer(settings, umkOffset, date);
}

std::string CubicFileText(const Model& m, const SaveSettings& settings, int umkOffset,
                          std::chrono::year_month_day date) {
  // Four coefficients per slit make 48 coefficient lines before the trailer.
  return CoefficientBlock(m.polynomials.dispersion, 4) + DcfTrailer(settings, umkOffset, date);
}

std::string ResolutionFileText(const Model& m) {
  // The count follows the fitted resolution term count and is clamped to the row's length inside
  // CoefficientBlock.
  return CoefficientBlock(m.polynomials.resolutionPolynomial, m.polynomials.resolutionTermCount) +
         "---------\n";
}

}  // namespace gc
