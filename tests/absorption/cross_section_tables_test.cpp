/*
 * Checks the built-in absorption cross-section tables against sample rows: row counts, first and
 * last rows, rows found by wavelength, and the order of the wavelengths. Bass-Paur and SO2 rows
 * are fixed wavelength and cross-section pairs. Serdyuchenko rows instead store a wavelength in nm
 * and three coefficients, and Row evaluates them at a temperature in C.
 */
#include "absorption/cross_section_tables.h"

#include <gtest/gtest.h>

namespace gc {
namespace {

// A row of 0 or more is checked at that index. -1 means the last row, and any lower value (the
// tables use -2) is found by its wavelength.
struct TellingRow {
  int row;  // -1: the last row
  double wavelength;
  double crossSection;
};

// Returns the first index whose wavelength equals the given one exactly, or -1 if none does. With
// a repeated wavelength the earlier row wins, which the Bass-Paur check below relies on when it
// steps to r + 1.
int FindRow(int count, auto rowAt, double wavelength) {
  for (int r = 0; r < count; ++r)
    if (rowAt(r).wavelength == wavelength) return r;
  return -1;
}

void ExpectTellingRows(int count, auto rowAt, std::initializer_list<TellingRow> rows) {
  for (const TellingRow& t : rows) {
    const int r = t.row == -1  ? count - 1
                  : t.row >= 0 ? t.row
                               : FindRow(count, rowAt, t.wavelength);
    // A wavelength absent from the table leaves r at -1, and ASSERT returns from the helper before
    // rowAt is called with it.
    ASSERT_GE(r, 0) << t.wavelength;
    EXPECT_EQ(rowAt(r).wavelength, t.wavelength);
    EXPECT_DOUBLE_EQ(rowAt(r).crossSection, t.crossSection) << t.wavelength;
  }
}

TEST(CrossSectionTables, BassPaurRows) {
  ASSERT_EQ(BassPaurTable::RowCount(), 700);
  ExpectTellingRows(700, BassPaurTable::Row,
                    {{0, 2975.08, 4.983e-19},
                     {-2, 3032.01, 2.219e-19},
                     {-2, 3063.01, 1.558e-19},
                     {-2, 3101.0, 8.59e-20},
                     {-2, 3135.0, 5.86e-20},
                     {-2, 3167.99, 3.08e-20},
                     {-2, 3200.99, 2.58e-20},
                     {-1, 3324.39, 1.69e-21}});
  // Both rows at 3125.0 and at 3154.99 are present, in their stored order.
  const int r = FindRow(700, BassPaurTable::Row, 3125.0);
  EXPECT_DOUBLE_EQ(BassPaurTable::Row(r).crossSection, 5.82e-20);
  EXPECT_EQ(BassPaurTable::Row(r + 1).wavelength, 3125.0);
  EXPECT_DOUBLE_EQ(BassPaurTable::Row(r + 1).crossSection, 5.87e-20);
  // Row r + 2 moving on to 3126.0 shows that 3125.0 occurs exactly twice.
  EXPECT_EQ(BassPaurTable::Row(r + 2).wavelength, 3126.0);
  const int q = FindRow(700, BassPaurTable::Row, 3154.99);
  EXPECT_DOUBLE_EQ(BassPaurTable::Row(q).crossSection, 4.79e-20);
  EXPECT_EQ(BassPaurTable::Row(q + 1).wavelength, 3154.99);
  EXPECT_DOUBLE_EQ(BassPaurTable::Row(q + 1).crossSection, 4.77e-20);
  // The check is for non-decreasing order, not strictly increasing, because the repeated
  // wavelengths above are adjacent equal rows.
  for (int i = 1; i < 700; ++i)
    EXPECT_LE(BassPaurTable::Row(i - 1).wavelength, BassPaurTable::Row(i).wavelength) << i;
}

TEST(CrossSectionTables, So2Rows) {
  ASSERT_EQ(So2Table::RowCount(), 941);
  ExpectTellingRows(941, So2Table::Row,
                    {{0, 3000.0, 1.458e-18},
                     {-2, 3032.1, 1.793e-19},
                     {-2, 3063.0, 6.702e-19},
                     {-2, 3101.1, 1.876e-19},
                     {-2, 3135.0, 1.27e-19},
                     {-2, 3168.0, 9.322e-20},
                     {-2, 3201.0, 3.86e-20},
                     {680, 3204.0, 2.498e-20},
                     {-1, 3230.0, 4.47813e-22}});
  // Row 680 is 3204.0 and row 681 is 3204.1, so the table steps by 0.1 here.
  EXPECT_EQ(So2Table::Row(681).wavelength, 3204.1);
  // Unlike Bass-Paur, SO2 wavelengths must rise strictly, with no repeats.
  for (int i = 1; i < 941; ++i)
    EXPECT_LT(So2Table::Row(i - 1).wavelength, So2Table::Row(i).wavelength);
}

TEST(CrossSectionTables, SerdyuchenkoRowsEvaluatedAtATemperature) {
  ASSERT_EQ(SerdyuchenkoTable::RowCount(), 7990);
  // Row 0 at -45 C.
  const CrossSectionRow row0 = SerdyuchenkoTable::Row(0, -45);
  EXPECT_EQ(row0.wavelength, 2900.0);
  // The cross-section is (C0 + C1*t + C2*t^2) times 1e-20. At t = -45, t^2 is 2025, so this is
  // about (141.227 - 2.130 - 0.736)e-20, or 138.36e-20.
  EXPECT_DOUBLE_EQ(row0.crossSection, (141.227 - 45 * 0.0473405 + 2025 * (-0.000363682)) * 1e-20);
  struct Coefficients {
    int row;
    double nm, c0, c1, c2;
  };
  for (const Coefficients& k : {Coefficients{0, 290.00, 141.227, 0.0473405, -0.000363682},
                                Coefficients{1300, 303.00, 24.6674, 0.0449069, 0.000137739},
                                Coefficients{1630, 306.30, 16.6475, 0.0335093, 0.000170164},
                                Coefficients{2010, 310.10, 9.4789, 0.02606, 0.000117468},
                                Coefficients{2680, 316.80, 3.55081, 0.0145513, 6.23973e-05},
                                Coefficients{3010, 320.10, 2.91707, 0.00812848, 4.96106e-05},
                                Coefficients{7989, 369.89, 0.00100883, 1.91358e-05, 1.15332e-07}}) {
    // These are exact comparisons, not tolerances, so each stored coefficient must equal the
    // listed literal.
    EXPECT_EQ(SerdyuchenkoTable::WavelengthNm(k.row), k.nm);
    EXPECT_EQ(SerdyuchenkoTable::Coefficient(k.row, 0), k.c0);
    EXPECT_EQ(SerdyuchenkoTable::Coefficient(k.row, 1), k.c1);
    EXPECT_EQ(SerdyuchenkoTable::Coefficient(k.row, 2), k.c2);
    // At 0 C the cross-section is C0 alone.
    EXPECT_DOUBLE_EQ(SerdyuchenkoTable::Row(k.row, 0).crossSection, k.c0 * 1e-20);
    // Row reports the nm wavelength times 10, so 290.00 nm becomes 2900, the same scale the other
    // tables use.
    EXPECT_DOUBLE_EQ(SerdyuchenkoTable::Row(k.row, 0).wavelength, k.nm * 10);
  }
}

}  // namespace
}  // namespace gc
