/*
 * Case-insensitive text helpers: lowering, equality and wildcard masks in which '?' takes one
 * character and '*' any run, with masks ending in ".*" also taking names that have no dot.
 */
#include "shell/text_match.h"

#include <algorithm>
#include <cctype>

namespace gc {

std::string ToLower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool EqualIgnoringCase(const std::string& a, const std::string& b) {
  // The four-iterator std::equal returns false for differing lengths, so b is never read past its
  // end.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
    return x == y || std::tolower(x) == std::tolower(y);
  });
}

namespace {

bool Match(const char* mask, const char* name) {
  // Iterative wildcard matching with backtracking to the last '*'.
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*name) {
    if (*mask == '?' || (*mask && *mask != '*' && *mask == *name)) {
      ++mask;
      ++name;
    } else if (*mask == '*') {
      // Remembers the star and where the name stood; on a later mismatch the star takes one more
      // character and matching resumes after it.
      star = mask++;
      resume = name;
    } else if (star) {
      mask = star + 1;
      name = ++resume;
    } else {
      return false;
    }
  }
  while (*mask == '*') ++mask;
  return *mask == '\0';
}

}  // namespace

bool MaskMatches(const std::string& mask, const std::string& name) {
  const std::string m = ToLower(mask);
  const std::string n = ToLower(name);
  // Both sides are lowered first, so "*.TXT" matches "a.txt".
  if (Match(m.c_str(), n.c_str())) return true;
  // "*.*" style masks also take names without a dot.
  if (m.size() >= 2 && m.compare(m.size() - 2, 2, ".*") == 0 && n.find('.') == std::string::npos)
    return Match(m.substr(0, m.size() - 2).c_str(), n.c_str());
  return false;
}

}  // namespace gc
