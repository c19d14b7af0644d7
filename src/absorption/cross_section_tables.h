#pragma once

// The three laboratory cross-section tables compiled into the program, row by row in their
// stored order (ascending wavelength; two Bass and Paur wavelengths occur twice). Every row gives
// a wavelength in Angstrom and a cross-section in cm2 per molecule.
namespace gc {

struct CrossSectionRow {
  double wavelength;    // Angstrom
  double crossSection;  // cm2 per molecule
};

// Ozone cross-sections of Bass and Paur at -44 C: 700 rows, 2975.08 to 3324.39 Angstrom.
struct BassPaurTable {
  static int RowCount();
  static CrossSectionRow Row(int row);
};

// Serdyuchenko et al. ozone cross-sections in their quadratic temperature form: 7990 rows,
// 290.00 to 369.89 nm in steps of 0.01 nm. A row evaluated at T degrees Celsius gives the
// wavelength nm * 10 and the cross-section (C0 + C1 T + C2 T^2) * 1e-20 cm2.
struct SerdyuchenkoTable {
  static int RowCount();
  static CrossSectionRow Row(int row, double temperature);
  // The row's coefficients C0, C1, C2 (1e-20 cm2, per C, per C^2) and its wavelength in nm.
  static double WavelengthNm(int row);
  static double Coefficient(int row, int power);
};

// Sulphur-dioxide cross-sections: 941 rows, 3000.0 to 3230.0 Angstrom.
struct So2Table {
  static int RowCount();
  static CrossSectionRow Row(int row);
};

}  // namespace gc
