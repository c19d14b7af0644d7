#include "shell/format.h"

#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/numeric_locale.h"

namespace gc {

std::string Format(const char* format, ...) {
  const platform::CNumbers numbers;  // the decimal point is '.' in every locale
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  const int size = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string out(size > 0 ? size : 0, '\0');
  if (size > 0) std::vsnprintf(out.data(), out.size() + 1, format, args);
  va_end(args);
  return out;
}

namespace {

// The decimal digits of |value| rounded half away from zero to `decimals` places, taken from
// its 15-significant-digit form so that 2.345 rounds to 2.35 as a person expects.
std::string RoundedDigits(double value, int decimals) {
  char buffer[64];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer - 1, std::fabs(value),
                                 std::chars_format::scientific, 14)
                       .ptr;
  *end = '\0';
  // buffer: d.dddddddddddddde[+-]xx, as printf's "%.14e" writes it
  std::string mantissa;
  for (const char* p = buffer; *p && *p != 'e'; ++p)
    if (*p != '.') mantissa += *p;
  const int exponent = std::atoi(std::strchr(buffer, 'e') + 1);
  // Digits before the decimal point: exponent + 1. Keep exponent + 1 + decimals digits.
  const int keep = exponent + 1 + decimals;
  if (keep < 0) return std::string();
  std::vector<int> digits;
  for (char c : mantissa) digits.push_back(c - '0');
  while (static_cast<int>(digits.size()) < keep + 1) digits.push_back(0);
  const bool roundUp = digits[keep] >= 5;
  digits.resize(keep);
  int intDigits = exponent + 1;
  if (roundUp) {
    int i = keep - 1;
    while (i >= 0 && digits[i] == 9) digits[i--] = 0;
    if (i >= 0) {
      ++digits[i];
    } else {
      digits.insert(digits.begin(), 1);
      ++intDigits;
    }
  }
  // Returns the digits with the integer part padded so that the result reads "III...DDD".
  std::string out;
  if (intDigits <= 0) {
    out.assign(1, '0');
    std::string frac(-intDigits, '0');
    for (int d : digits) frac += static_cast<char>('0' + d);
    frac.resize(decimals, '0');
    return out + frac;
  }
  for (int d : digits) out += static_cast<char>('0' + d);
  return out;
}

}  // namespace

std::string FormatPicture(double value, const std::string& picture) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  // Split the picture into the number part (digit placeholders and the point) and literals.
  const auto firstPlaceholder = picture.find_first_of("0#.");
  const auto lastPlaceholder = picture.find_last_of("0#.");
  if (firstPlaceholder == std::string::npos) return picture;
  const std::string prefix = picture.substr(0, firstPlaceholder);
  const std::string suffix = picture.substr(lastPlaceholder + 1);
  const std::string number =
      picture.substr(firstPlaceholder, lastPlaceholder - firstPlaceholder + 1);
  const auto point = number.find('.');
  const std::string intPart = number.substr(0, point);
  const std::string fracPart = point == std::string::npos ? "" : number.substr(point + 1);
  int minInt = 0;
  for (char c : intPart) minInt += c == '0';
  // Leading zeros of the integer placeholders count from the first '0'.
  const auto firstZero = intPart.find('0');
  if (firstZero != std::string::npos) minInt = static_cast<int>(intPart.size() - firstZero);
  int minFrac = 0;
  const int maxFrac = static_cast<int>(fracPart.size());
  const auto lastZero = fracPart.find_last_of('0');
  if (lastZero != std::string::npos) minFrac = static_cast<int>(lastZero + 1);

  const std::string digits = RoundedDigits(value, maxFrac);
  const int intLen = static_cast<int>(digits.size()) - maxFrac;
  std::string integer = intLen > 0 ? digits.substr(0, intLen) : "";
  std::string fraction = digits.substr(intLen > 0 ? intLen : 0);
  // Drop insignificant integer zeros, then pad to the '0' placeholders.
  const auto nonZero = integer.find_first_not_of('0');
  integer = nonZero == std::string::npos ? "" : integer.substr(nonZero);
  while (static_cast<int>(integer.size()) < minInt) integer.insert(integer.begin(), '0');
  while (static_cast<int>(fraction.size()) > minFrac && fraction.back() == '0') fraction.pop_back();
  // A value below half a unit of the last place rounds to no digits at all; its '0'
  // placeholders still show.
  while (static_cast<int>(fraction.size()) < minFrac) fraction += '0';
  const bool isZero = (integer.find_first_not_of('0') == std::string::npos) &&
                      (fraction.find_first_not_of('0') == std::string::npos);
  std::string out = integer;
  if (!fraction.empty()) out += "." + fraction;
  if (value < 0 && !isZero) out.insert(out.begin(), '-');
  return prefix + out + suffix;
}

std::string FormatGeneral(double value) {
  char buffer[64];
  // printf's "%.15g", with '.' as the decimal point in every locale.
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  std::string out(buffer, result.ptr);
  if (out == "-0") out = "0";
  return out;
}

}  // namespace gc
