#pragma once

#include "shell/model.h"

namespace gc {

// Draws one scan into the chart `Graph`: forward and backward rows, the centre mark with its
// offset from the expected step, the joint fit's flanks and the two half-width arrows.
void ShowScan(Model& m, const LineScan& scan);

}  // namespace gc
