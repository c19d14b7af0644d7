#pragma once

#include <string>

// Matching of file names as the system the scan files come from does it: letter case ignored.
namespace gc {

bool EqualIgnoringCase(const std::string& a, const std::string& b);
std::string ToLower(std::string text);
// A file mask with "?" for any one character and "*" for any run of characters, letter case
// ignored. A mask "x.*" also matches a name without extension ("x"), as masks of that system do.
bool MaskMatches(const std::string& mask, const std::string& name);

}  // namespace gc
