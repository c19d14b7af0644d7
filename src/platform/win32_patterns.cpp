// Pattern expansion on Windows, where the C library has no glob: each component of the pattern
// that holds a wildcard is matched against the entries of the directories matched so far. Names
// compare without regard to ASCII case, as the file system does.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "platform/patterns.h"
#include "platform/win32_text.h"

namespace gc::platform {

namespace {

namespace fs = std::filesystem;

char Fold(char c) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool HasWildcard(const std::string& text) {
  return text.find_first_of("*?[") != std::string::npos;
}

// Matches a [...] set at pattern[p] (just past '['); `p` is left past the closing ']'. A set
// without its ']' is not a set: false with `p` unchanged.
bool MatchSet(const std::string& pattern, std::size_t& p, char c, bool& matched) {
  std::size_t i = p;
  const bool negate = i < pattern.size() && (pattern[i] == '!' || pattern[i] == '^');
  if (negate) ++i;
  bool any = false;
  bool first = true;
  for (; i < pattern.size() && (first || pattern[i] != ']'); first = false) {
    char low = pattern[i];
    char high = low;
    if (i + 2 < pattern.size() && pattern[i + 1] == '-' && pattern[i + 2] != ']') {
      high = pattern[i + 2];
      i += 3;
    } else {
      ++i;
    }
    if (Fold(low) <= Fold(c) && Fold(c) <= Fold(high)) any = true;
  }
  if (i >= pattern.size()) return false;
  p = i + 1;
  matched = any != negate;
  return true;
}

bool Matches(const std::string& pattern, std::size_t p, const std::string& name, std::size_t n) {
  while (p < pattern.size()) {
    const char c = pattern[p];
    if (c == '*') {
      for (std::size_t k = n; k <= name.size(); ++k)
        if (Matches(pattern, p + 1, name, k)) return true;
      return false;
    }
    if (n == name.size()) return false;
    if (c == '?') {
      ++p;
    } else if (c == '[') {
      std::size_t q = p + 1;
      bool matched = false;
      if (MatchSet(pattern, q, name[n], matched)) {
        if (!matched) return false;
        p = q;
      } else {
        if (name[n] != '[') return false;
        ++p;
      }
    } else {
      if (Fold(c) != Fold(name[n])) return false;
      ++p;
    }
    ++n;
  }
  return n == name.size();
}

bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(PathOf(path), ec));
}

}  // namespace

std::vector<std::string> ExpandPattern(const std::string& pattern) {
  // The root ("C:/", "/", "//server/share/" or nothing), then the components.
  std::size_t start = 0;
  if (pattern.size() >= 2 && std::isalpha(static_cast<unsigned char>(pattern[0])) &&
      pattern[1] == ':')
    start = 2;
  while (start < pattern.size() && (pattern[start] == '/' || pattern[start] == '\\')) ++start;
  std::vector<std::string> found = {pattern.substr(0, start)};
  std::size_t i = start;
  while (i <= pattern.size() && !found.empty()) {
    std::size_t end = pattern.find_first_of("/\\", i);
    if (end == std::string::npos) end = pattern.size();
    const std::string component = pattern.substr(i, end - i);
    const std::string separator = end < pattern.size() ? pattern.substr(end, 1) : "";
    std::vector<std::string> next;
    for (const std::string& base : found) {
      if (!HasWildcard(component)) {
        next.push_back(base + component + separator);
        continue;
      }
      std::error_code ec;
      for (fs::directory_iterator it(PathOf(base.empty() ? "." : base), ec), last;
           !ec && it != last; it.increment(ec)) {
        const std::string name = Utf8(it->path().filename().wstring());
        if (name[0] == '.' && component[0] != '.') continue;
        if (Matches(component, 0, name, 0)) next.push_back(base + name + separator);
      }
    }
    found = std::move(next);
    if (end == pattern.size()) break;
    i = end + 1;
  }
  std::vector<std::string> matches;
  for (const std::string& path : found)
    if (Exists(path)) matches.push_back(path);
  std::sort(matches.begin(), matches.end());
  return matches;
}

}  // namespace gc::platform
