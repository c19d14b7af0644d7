/*
 * Scans a text for a figure printed as NaN or infinity, so such a value can be caught before it is
 * shown or saved.
 */
#include "shell/finite_figures.h"

#include <cctype>

#include "shell/text_match.h"

namespace gc {

namespace {

bool IsLetter(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

}  // namespace

std::optional<std::string> NonFiniteFigure(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size()) {
    if (!IsLetter(text[i])) {
      ++i;
      continue;
    }
    // A whole run of letters is taken as one word, so "info" or "nano" never matches. "inf" counts
    // only standing alone.
    const std::size_t start = i;
    while (i < text.size() && IsLetter(text[i])) ++i;
    const std::string word = ToLower(text.substr(start, i - start));
    if (word == "nan" || word == "inf" || word == "infinity") {
      // A sign directly before the word is returned with it: "x = -inf" gives "-inf".
      const bool signed_ = start > 0 && (text[start - 1] == '-' || text[start - 1] == '+');
      return text.substr(signed_ ? start - 1 : start, i - start + (signed_ ? 1 : 0));
    }
  }
  return std::nullopt;
}

}  // namespace gc
