#pragma once

#include <string>

// Number formatting: printf-style formats for files and memos, picture formats ("####.00",
// "##0.00", "00") for numbers shown in the window, and the general form (shortest text with at
// most 15 significant digits). Every one writes '.' as the decimal point whatever the locale of
// the program or of the calling thread: files, memos, records and tables read the same in every
// locale.
namespace gc {

// printf-style formatting into a string, as under the "C" locale.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Picture format: "0" is a digit always shown, "#" a digit shown only when significant, "." the
// decimal point; any other character is copied as it stands. The value is rounded half away
// from zero at the last place shown, on its 15-digit decimal form.
std::string FormatPicture(double value, const std::string& picture);

// The general decimal form: the shortest text that shows the value to at most 15 significant
// digits, without trailing zeros.
std::string FormatGeneral(double value);

}  // namespace gc
