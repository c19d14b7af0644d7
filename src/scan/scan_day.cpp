/*
 * Turns a scan file's name into the day it was made, and such a day into a year-month-day text.
 * ScanDayOfName takes the digits before the extension and checks them against the year's length;
 * IsoDate then walks the month lengths.
 */
#include "scan/scan_day.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "platform/paths.h"

namespace gc {

namespace {

bool AllDigits(const std::string& text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

}  // namespace

std::optional<ScanDay> ScanDayOfName(const std::string& name) {
  const std::string file = platform::PathOf(name).filename().string();
  const auto dot = file.rfind('.');
  // A dot at index 5 or later leaves a stem of at least five characters, so both substrings below
  // stay in range.
  if (dot == std::string::npos || dot < 5) return std::nullopt;
  const std::string stem = file.substr(0, dot);
  const std::string day = stem.substr(stem.size() - 5, 3);
  const std::string year = stem.substr(stem.size() - 2);
  if (!AllDigits(day) || !AllDigits(year)) return std::nullopt;
  const int d = std::stoi(day);
  const int y = std::stoi(year);
  // Two-digit years 70 to 99 become 1970 to 1999; 00 to 69 become 2000 to 2069.
  const int fullYear = y >= 70 ? 1900 + y : 2000 + y;
  const bool leap = (fullYear % 4 == 0 && fullYear % 100 != 0) || fullYear % 400 == 0;
  if (d < 1 || d > (leap ? 366 : 365)) return std::nullopt;
  return ScanDay{fullYear, d};
}

std::string IsoDate(ScanDay day) {
  const bool leap = (day.year % 4 == 0 && day.year % 100 != 0) || day.year % 400 == 0;
  const int lengths[12] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int month = 0, rest = day.dayOfYear;
  while (month < 11 && rest > lengths[month]) rest -= lengths[month++];
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", day.year, month + 1, rest);
  return text;
}

}  // namespace gc
