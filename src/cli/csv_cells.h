#pragma once

#include <string>

// The cells of the program's CSV tables, written alike by every command.
namespace gc {

// A number in its shortest exact decimal form, whatever the locale; nothing for a number that is
// not finite (an empty cell: not computed).
void AppendCsvNumber(std::string& out, double value);

// A text cell: quoted where it holds a comma, a quote or a line break, quotes doubled. A text
// that a spreadsheet would run as a formula (beginning with =, +, -, @, a tab or a carriage
// return, and not a number) is quoted with an apostrophe in front, which spreadsheets show as
// text.
void AppendCsvField(std::string& out, const std::string& text);

}  // namespace gc
