#pragma once

#include <cstdint>

#include "shell/scan_table.h"

// Counting noise widens a line's fitted width: the flank lines fitted between 20 % and 80 % of
// a noisy peak reach the floor further out than the true flanks. The widening depends on the
// scan's own counts and noise, so it is estimated per scan by a small parametric bootstrap.
namespace gc {

// Noisy copies of each scan made by the bootstrap; the mean widening's own spread is the copies'
// spread over the square root of this.
inline constexpr int kWidthReplicas = 12;

struct WidthBias {
  bool available = false;
  double steps = 0;  // expected fitted minus true width, in steps
  double u = 0;      // its standard uncertainty, in steps
};

// The scan's fitted triangle (its centre, width and flank slope) above the level of its rows beyond
// the line, with noise of variance q (level + triangle) where q comes from the scan's residuals
// on its flanks (1 for Poisson noise); kWidthReplicas copies, each with its minimum subtracted and
// fitted as the reader fits a scan. The widening is the copies' mean width minus the triangle's;
// its u holds the copies' spread over sqrt(kWidthReplicas) and, since the noise model is itself
// an estimate, half the widening. `rows` is the scan's row count; `seed` makes it repeatable.
WidthBias ScanWidthBias(const LineScan& scan, int rows, std::uint64_t seed);

}  // namespace gc
