#include "cli/csv_cells.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace gc {

namespace {

// A decimal number, with its sign: a spreadsheet reads it as a number, not a formula.
bool IsNumber(const std::string& text) {
  const char* first = text.data();
  const char* last = text.data() + text.size();
  if (first != last && *first == '+') ++first;
  double value = 0;
  const auto result = std::from_chars(first, last, value);
  return first != last && result.ec == std::errc() && result.ptr == last && std::isfinite(value);
}

// A text that a spreadsheet would take for a formula: one that begins with =, +, -, @, a tab or a
// carriage return and is not a number.
bool StartsFormula(const std::string& text) {
  return !text.empty() && std::string_view("=+-@\t\r").find(text[0]) != std::string_view::npos &&
         !IsNumber(text);
}

}  // namespace

void AppendCsvNumber(std::string& out, double value) {
  if (!std::isfinite(value)) return;
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

void AppendCsvField(std::string& out, const std::string& text) {
  const bool formula = StartsFormula(text);
  if (!formula && text.find_first_of(",\"\r\n") == std::string::npos) {
    out += text;
    return;
  }
  out += '"';
  if (formula) out += '\'';  // shown as text, as spreadsheets take a leading apostrophe
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

}  // namespace gc
