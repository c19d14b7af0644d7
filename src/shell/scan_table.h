#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

// The scans of one dispersion test and the records that the loading, fitting and reporting
// commands share.
namespace gc {

inline constexpr int kSlitCount = 6;       // exit slits 0 to 5
inline constexpr int kSlotCapacity = 25;   // line slots 0 to 24 of the table
inline constexpr int kUsedSlots = 20;      // slots 1 to 20 take scans
inline constexpr int kScanCapacity = 700;  // rows 1 to 699 of a scan
inline constexpr int kMaxScanRows = kScanCapacity - 1;
inline constexpr float kEmptyWavelength = -999.0f;

// What a scan file says of itself after its rows: files written since about 2011 end their rows
// with "eof", then "slit N", "ZERO Z", "CalStep C", "TE T" (temperature, deg C) and "ND N" (the
// filter); older files have nothing there. Each field is missing when the file does not give it.
struct ScanTrailer {
  std::optional<char> slit;
  std::optional<int> zero, calStep, filter;
  std::optional<double> temperature;
};

// The lowest and the highest temperature of a test's scans, deg C.
struct TemperatureRange {
  double lowest = 0, highest = 0;
};

// The middle of the range, deg C.
inline double Middle(const TemperatureRange& range) {
  return (range.lowest + range.highest) / 2;
}

// One scan of one lamp line through one slit. All numbers are 32-bit floats: the computations
// that produce them run in double precision and each result is rounded once when stored.
struct LineScan {
  float wavelength = kEmptyWavelength;  // nominal wavelength in Angstrom; -999 marks an empty cell
  char slitText = ' ';                  // the slit digit as read from the file
  std::array<float, kScanCapacity> step{};    // rows 1..N; element 0 holds no row
  std::array<float, kScanCapacity> counts{};  // minimum subtracted, dead time corrected
  float nominalCentre = 0;                    // step[1] + 150, where the line was expected
  float lowSlope = 0;
  float lowIntercept = 0;
  float highSlope = 0;
  float highIntercept = 0;
  float fitSlope = 0;          // common flank slope p2 of the joint triangle fit
  float fitLowIntercept = 0;   // p1
  float fitHighIntercept = 0;  // p3
  float centre = 0;            // midpoint of the joint fit's zero crossings, in steps
  float width = 0;             // distance of the zero crossings, in steps
  float centroid = 0;          // count-weighted mean step
  float apexStep = 0;          // where the two separate flank lines cross
  float resolution = 0;        // wavelength span of the width, in Angstrom
  ScanTrailer trailer;         // what the file's trailer gave

  bool InUse() const { return wavelength != kEmptyWavelength; }
};

// LineScan cells indexed [slit 0..5][slot 0..24]; slots 1..20 are used. Kept on the heap: a
// table is some 850 kB.
class ScanTable {
 public:
  ScanTable() : cells_(kSlitCount * kSlotCapacity) {}
  LineScan& at(int slit, int slot) { return cells_.at(slit * kSlotCapacity + slot); }
  const LineScan& at(int slit, int slot) const { return cells_.at(slit * kSlotCapacity + slot); }

 private:
  std::vector<LineScan> cells_;
};

// Marks every cell empty by its wavelength alone; the other fields keep their old values, which
// no reader uses.
void EmptyScanTable(ScanTable& table);

template <typename T>
using SlitSlotArray = std::array<std::array<T, kSlotCapacity>, kSlitCount>;

// Per slit the quadratic c0, c1, c2 of wavelength (Angstrom) against step, as a
// dispersion-constants file carries them.
struct DispersionConstants {
  std::array<std::array<double, 3>, kSlitCount> c{};
  // The four coefficients per slit of a cubic file (the cubic a cubic run fitted); `c` then
  // holds its economised quadratic, as the constants file of the same save does. None for the
  // quadratic of a constants file alone.
  std::optional<std::array<std::array<double, 4>, kSlitCount>> cubic;
  // The unit of the last digit printed of each coefficient read (of the cubic when there is
  // one): the file rounds every coefficient to it.
  std::array<std::array<double, 4>, kSlitCount> unit{};
  std::string cubicFile;  // the full path of the file the cubic was read from
  // The covariance file a save wrote beside the constants ("NAME.cov"), as read when the file
  // was loaded, and its full path; empty when there is none.
  std::string covarianceText, covarianceFile;
  // The file's trailer: its date line, ZERO and cal step; empty where the file has none.
  std::string date;
  std::optional<double> zero, calStep;
};

// The fit points of each slit's last wavelength fit, numbered 1..n in ascending slot order
// (element 0 is unused).
struct FitPoints {
  std::array<std::array<int, kUsedSlots + 1>, kSlitCount> slot{};
  std::array<std::array<double, kUsedSlots + 1>, kSlitCount> wavelength{};
  std::array<std::array<double, kUsedSlots + 1>, kSlitCount> fittedWavelength{};
  std::array<int, kSlitCount> count{};
};

// The fitted polynomials of every slit. Coefficient i multiplies the step to the power i.
struct SlitPolynomials {
  using Row = std::array<double, 4>;
  std::array<Row, kSlitCount> dispersion{};
  std::array<Row, kSlitCount> derivedQuadratic{};
  std::array<std::array<double, 3>, kSlitCount> resolutionPolynomial{};
  int termCount = 4;
  int resolutionTermCount = 3;
};

}  // namespace gc
