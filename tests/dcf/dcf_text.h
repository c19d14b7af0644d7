#pragma once

#include <cstdio>
#include <string>

#include "shell/scan_table.h"

namespace gc::test {

// The first 40 lines of a dispersion-constants file as the save writes them ("%g" per line,
// CR LF): the quadratics of slits 1 to 5 and 0, the same times 1.5, the date, ZERO, CalStep
// and the Umkehr offset.
template <typename Rows>
std::string DcfText(const Rows& rows) {
  std::string text;
  for (int half = 0; half < 2; ++half) {
    for (int slit : {1, 2, 3, 4, 5, 0}) {
      for (int i = 0; i < 3; ++i) {
        const double c = rows[slit][i];
        char line[64];
        std::snprintf(line, sizeof line, "%g\r\n", half == 0 ? c : c * 3 * 0.5);
        text += line;
      }
    }
  }
  return text + "Fri, Dec 13/24\r\n2669\r\n138\r\n-1234\r\n";
}

}  // namespace gc::test
