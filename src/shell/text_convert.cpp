/*
 * Converts field texts to int or double after trimming blanks. Any text with a missing, leftover
 * or out-of-range part throws a Conversion error that names the original text.
 */
#include "shell/text_convert.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace gc {

namespace {

std::string_view Trimmed(const std::string& text) {
  std::string_view v = text;
  while (!v.empty() && std::isspace(static_cast<unsigned char>(v.front()))) v.remove_prefix(1);
  while (!v.empty() && std::isspace(static_cast<unsigned char>(v.back()))) v.remove_suffix(1);
  return v;
}

}  // namespace

int ToInteger(const std::string& text) {
  std::string_view v = Trimmed(text);
  // from_chars refuses a leading '+', so it is dropped here; a second sign after it, as in "+-5",
  // empties the view so that the text is refused.
  if (!v.empty() && v.front() == '+') {
    v.remove_prefix(1);
    if (!v.empty() && (v.front() == '-' || v.front() == '+')) v = {};
  }
  if (v.empty()) throw Error(ErrorKind::Conversion, "'" + text + "' is not a valid integer value");
  // Parsed as long long, so "3000000000" is read and then refused by the int range check below.
  long long value = 0;
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
  if (ec != std::errc() || end != v.data() + v.size() || value > std::numeric_limits<int>::max() ||
      value < std::numeric_limits<int>::min())
    throw Error(ErrorKind::Conversion, "'" + text + "' is not a valid integer value");
  return static_cast<int>(value);
}

double ToDecimal(const std::string& text) {
  std::string_view v = Trimmed(text);
  if (!v.empty() && v.front() == '+') {
    v.remove_prefix(1);
    if (!v.empty() && (v.front() == '-' || v.front() == '+')) v = {};
  }
  // The character check refuses "inf" and "nan", which from_chars would accept; a digit must
  // appear, so "." or "e" alone fail.
  bool digits = false;
  for (char ch : v) {
    if (std::isdigit(static_cast<unsigned char>(ch)))
      digits = true;
    else if (!(ch == '.' || ch == '-' || ch == '+' || ch == 'e' || ch == 'E'))
      throw Error(ErrorKind::Conversion, "'" + text + "' is not a valid floating point value");
  }
  double value = 0;
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
  if (!digits || ec != std::errc() || end != v.data() + v.size() || !std::isfinite(value))
    throw Error(ErrorKind::Conversion, "'" + text + "' is not a valid floating point value");
  return value;
}

}  // namespace gc
