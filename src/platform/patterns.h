#pragma once

#include <string>
#include <vector>

namespace gc::platform {

// The paths that a shell-style pattern (*, ? and [...] in any of its components) names, sorted;
// none when nothing matches. Names starting with '.' match only a pattern that starts so.
std::vector<std::string> ExpandPattern(const std::string& pattern);

}  // namespace gc::platform
