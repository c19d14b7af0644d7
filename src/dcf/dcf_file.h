#pragma once

#include <iosfwd>
#include <string>

#include "shell/model.h"
#include "shell/operator.h"

// Reading dispersion-constants files: the old file that the per-slit fit compares with, and the
// two files of the comparison chart.
namespace gc {

// Reads up to eighteen numbers, three per slit for slits 1 to 5 and then slit 0 (c0, c1, c2 of
// each), into `holder`. Each number is read as scanf reads a double: white space skipped, an
// optional sign, digits with an optional decimal point and an optional exponent. Reading stops at
// the end of the text or at the first text that is not a number (or lies beyond the range of a
// double); the coefficients from there on keep the values they had. Nothing after the eighteenth
// number is read. Returns how many numbers were stored.
int ReadDispersionConstants(std::istream& in, DispersionConstants& holder);

// Which holder a comparison file goes into.
enum class ComparisonFile { First, Second };

// Reads the old file: on success its full path goes into `OldDCFname`, the constants into
// `oldDcf`, and `oldDcfLoaded` becomes true. A file that cannot be opened (missing, unreadable,
// not a regular file, larger than kDcfFileLimit) makes `oldDcfLoaded` false, changes nothing
// else and puts the reason into `why` when given. Returns whether the file was opened.
bool LoadOldDcf(Model& m, const std::string& path, std::string* why = nullptr);

// Reads one of the comparison files into `dcf1` or `dcf2` with its full path in `dcf1Name` or
// `dcf2Name`, then redraws the comparison chart. A file that cannot be opened changes nothing.
// Returns whether the file was opened; `why`, when given, gets the reason when it was not.
bool LoadComparisonFile(Model& m, ComparisonFile which, const std::string& path,
                        std::string* why = nullptr);

// `Button1`: choose the old file through the `OpenDcf` dialog. Cancelling changes nothing.
void Button1Click(Model& m, Operator& op);
// `selectDCF1` and `selectDCF2`: choose the first or second comparison file through the
// `OpenDcf` dialog, preset to the file name "dcf*.*". Cancelling changes nothing.
void selectDCF1Click(Model& m, Operator& op);
void selectDCF2Click(Model& m, Operator& op);

// The full path of a chosen or typed file name.
std::string FullPath(const std::string& path);

}  // namespace gc
