#pragma once

#include <array>

// The standard weightings of the six slits, slit 0 first: the ozone weighting and the
// sulphur-dioxide weighting of the instrument's measurement equations. The absorption summary
// and the operational constants of the report both use them.
namespace gc {

inline constexpr std::array<double, 6> OzoneWeights{0, 0, -1.0, 0.5, 2.2, -1.7};
inline constexpr std::array<double, 6> So2Weights{0, -1.0, 0, 0, 4.2, -3.2};

}  // namespace gc
