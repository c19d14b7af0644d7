/*
 * Gives row access to the three tables compiled in from table_data. Each accessor reads a row by
 * index from kBassPaur, kSerdyuchenko or kSo2, and each Row method returns a CrossSectionRow in
 * Angstrom and cm2. Bass and Paur and SO2 rows already hold those two columns. A Serdyuchenko row
 * holds a wavelength in nm and three temperature coefficients, which Row evaluates here. Callers
 * pass row indices from 0 to RowCount() - 1.
 */
#include "absorption/cross_section_tables.h"

#include "table_data.h"

namespace gc {

using table_data::kBassPaur;
using table_data::kSerdyuchenko;
using table_data::kSo2;

int BassPaurTable::RowCount() {
  return kBassPaur.rowCount;
}

CrossSectionRow BassPaurTable::Row(int row) {
  return {kBassPaur.at(row, 0), kBassPaur.at(row, 1)};
}

int SerdyuchenkoTable::RowCount() {
  return kSerdyuchenko.rowCount;
}

double SerdyuchenkoTable::WavelengthNm(int row) {
  return kSerdyuchenko.at(row, 0);
}

double SerdyuchenkoTable::Coefficient(int row, int power) {
  // Column 0 holds the wavelength, so powers 0, 1 and 2 read columns 1, 2 and 3.
  return kSerdyuchenko.at(row, 1 + power);
}

CrossSectionRow SerdyuchenkoTable::Row(int row, double temperature) {
  const double c0 = kSerdyuchenko.at(row, 1);
  const double c1 = kSerdyuchenko.at(row, 2);
  const double c2 = kSerdyuchenko.at(row, 3);
  // Multiplying nm by 10 gives Angstrom. The quadratic in T is in units of 1e-20 cm2: with C0 = 5,
  // C1 = 0.01, C2 = 0 at T = -45, the cross-section is (5 - 0.45) * 1e-20 = 4.55e-20 cm2.
  return {kSerdyuchenko.at(row, 0) * 10.0,
          (c0 + c1 * temperature + c2 * temperature * temperature) * 1e-20};
}

int So2Table::RowCount() {
  return kSo2.rowCount;
}

CrossSectionRow So2Table::Row(int row) {
  return {kSo2.at(row, 0), kSo2.at(row, 1)};
}

}  // namespace gc
