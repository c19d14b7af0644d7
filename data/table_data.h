#pragma once

// The laboratory cross-section tables, compiled into the program from the text files of this
// folder. Each table is a block of rows of `columnCount` doubles, rows in file order.
namespace gc::table_data {

struct Rows {
  const double* values;
  int rowCount;
  int columnCount;
  double at(int row, int column) const { return values[row * columnCount + column]; }
};

// Bass and Paur ozone cross-sections at -44 C: wavelength (Angstrom), cross-section (cm2).
extern const Rows kBassPaur;
// Serdyuchenko ozone temperature coefficients: wavelength (nm), C0, C1, C2 (1e-20 cm2, per C,
// per C^2), then six fit statistics that nothing reads.
extern const Rows kSerdyuchenko;
// Sulphur-dioxide cross-sections: wavelength (Angstrom), cross-section (cm2).
extern const Rows kSo2;

}  // namespace gc::table_data
