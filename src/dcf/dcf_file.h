#pragma once

#include <iosfwd>
#include <string>

#include "shell/error.h"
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

// Plausible values of each coefficient of a constants file (wavelength = c0 + c1 s + c2 s^2 in
// Angstrom for step s): c0 from 2000 to 4500 Angstrom, c1 from 0.01 to 0.2 Angstrom per step,
// c2 within +-1e-4 Angstrom per step squared.
struct CoefficientRange {
  double lo, hi;
  const char* name;
};
inline constexpr CoefficientRange kCoefficientRanges[3] = {
    {2000, 4500, "constant term"}, {0.01, 0.2, "linear term"}, {-1e-4, 1e-4, "square term"}};

// Reads the file `path` as a dispersion-constants file into `holder`: its first eighteen numbers,
// each within its coefficient's range, and each slit's wavelength rising with the step over the
// whole micrometer (kMinStep to kMaxStep), so that every wavelength it gives has one step; with
// the unit of each coefficient's last printed digit and the file's trailer (date, ZERO, cal
// step). A name ending in ".cubic" is read as the cubic file of a cubic save: twenty-four
// numbers, four per slit, whose economised quadratics must pass the same checks. Returns what is
// wrong with the file, naming it ("" when it is usable); `holder` is only changed
// when it is usable.
std::string ReadCheckedConstants(const std::string& path, DispersionConstants& holder);
// The same check; what is wrong is said without naming the file ("it begins with 3 numbers ...").
std::string ConstantsFileProblem(const std::string& path, DispersionConstants& holder);

// The wavelength of a slit at a step from constants as read: the cubic of a cubic file, else
// the quadratic.
double ConstantsWavelength(const DispersionConstants& d, int slit, double step);

// A cubic save writes the constants file FILE and the cubic file FILE.cubic beside it. When
// `holder` was read from `path` and a cubic file of the same save lies beside it, its cubic
// (and its digits' units) join `holder`, for a comparison of like with like. A cubic file beside
// that cannot be read, or whose economised quadratic does not agree with the constants, is left
// out; the text returned then says so ("" otherwise).
std::string AttachCubicBeside(const std::string& path, DispersionConstants& holder);

// Which holder a comparison file goes into.
enum class ComparisonFile { First, Second };

// Reads the old file: on success its full path goes into `OldDCFname`, the constants into
// `oldDcf` (with the cubic file beside it, when there is one of the same save), and
// `oldDcfLoaded` becomes true. A file that cannot be opened makes `oldDcfLoaded` false and
// changes nothing else; a file without the constants layout changes nothing. Returns the note
// on a cubic file beside it that was left out, and why ("" when none was), or why the file was
// not taken, naming the file.
Result<std::string> LoadOldDcf(Model& m, const std::string& path);

// Reads one of the comparison files into `dcf1` or `dcf2` with its full path in `dcf1Name` or
// `dcf2Name`, then redraws the comparison chart. A file that cannot be opened, or does not have
// the constants layout, changes nothing; the failure then says why, naming the file.
Result<void> LoadComparisonFile(Model& m, ComparisonFile which, const std::string& path);

// `Button1`: choose the old file through its own open dialog, which opens where the last old file
// was chosen. Cancelling changes nothing; a refused file is shown to the operator.
void Button1Click(Model& m, Operator& op);
// `selectDCF1` and `selectDCF2`: choose the first or second comparison file through their own
// open dialog, preset to the file name "dcf*.*". Cancelling changes nothing; a refused file is
// shown to the operator.
void selectDCF1Click(Model& m, Operator& op);
void selectDCF2Click(Model& m, Operator& op);

// The full path of a chosen or typed file name.
std::string FullPath(const std::string& path);

}  // namespace gc
