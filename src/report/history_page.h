#pragma once

#include <string>

#include "shell/chart.h"

// What the pictures and the report of an instrument's history show of one instrument, made by
// the history command and drawn by the drawing layer.
namespace gc {

struct HistoryPage {
  std::string instrument;
  std::string table;       // the instrument's block of the text table, lines ending in '\n'
  Chart ozoneSum;          // the ozone sum of each test against the date, with +-u bars
  Chart wavelengthChange;  // each slit's wavelength change against the date
};

}  // namespace gc
