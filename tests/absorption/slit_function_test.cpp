/*
 * Tests the slit-function convolution, which turns a table of cross-sections into an absorption
 * coefficient at a centre c and half-width h, and the ozone and SO2 wrappers built on it.
 * ConvolveSlitFunction walks rows through an index accessor and places each wavelength in a zone
 * of a trapezoid: before, left flank, flat top, right flank or past. It weights each row with
 * SlitWeight and returns the weighted mean times Loschmidt's number over ln 10. The tests pin down
 * the zone edges, the normalisation, the stop at the first row past the window, and how
 * ReadOzoneSettings picks the table and temperature from the model's controls.
 */
#include "absorption/slit_function.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "absorption/cross_section_tables.h"
#include "shell/text_convert.h"
#include "support/test_support.h"

namespace gc {
namespace {

// This is the factor applied to the weighted mean cross-section. Dividing by ln 10 gives a decimal
// rather than a natural-log coefficient.
const double kToCoefficient = kLoschmidtNumber / std::numbers::ln10;

// Adapts a vector to the count-plus-accessor form that ConvolveSlitFunction takes. The lambda
// holds rows by reference, and rows outlives the call.
double Convolve(double c, double h, const std::vector<CrossSectionRow>& rows) {
  return ConvolveSlitFunction(c, h, static_cast<int>(rows.size()),
                              [&rows](int r) { return rows[r]; });
}

TEST(SlitFunction, RowsAtTheWindowsQuarterPointsTakeTheTrapezoidWeights) {
  const double c = 3000, h = 4;
  const double s2 = 2e-19, s3 = 3e-19, s4 = 5e-19;
  // The row at c + h ends the scan uncounted, although its cross-section is huge.
  const std::vector<CrossSectionRow> rows{
      {c - h, 7e-19}, {c - h / 2, s2}, {c, s3}, {c + h / 2, s4}, {c + h, 1e-10}};
  // Flank weights are (h - |x - c|)/h^2, so c +/- h/2 get 0.5/h and c - h gets 0, while the top
  // gives 0.87/h. Dividing by the sum 1.87/h cancels h, and the 7e-19 row at c - h adds nothing.
  const double expected = (0.5 * s2 + 0.87 * s3 + 0.5 * s4) / 1.87 * kToCoefficient;
  EXPECT_NEAR(Convolve(c, h, rows), expected, 1e-15 * expected);

  EXPECT_EQ(FindSlitZone(c - h, c, h), SlitZone::LeftFlank);
  EXPECT_EQ(SlitWeight(SlitZone::LeftFlank, c - h, c, h), 0);
  EXPECT_EQ(SlitWeight(SlitZone::LeftFlank, c - h / 2, c, h), 0.5 / h);
  EXPECT_EQ(FindSlitZone(c, c, h), SlitZone::Top);
  EXPECT_EQ(SlitWeight(SlitZone::Top, c, c, h), 0.87 / h);
  EXPECT_EQ(FindSlitZone(c + h / 2, c, h), SlitZone::RightFlank);
  EXPECT_EQ(SlitWeight(SlitZone::RightFlank, c + h / 2, c, h), 0.5 / h);
  EXPECT_EQ(FindSlitZone(c + h, c, h), SlitZone::Past);
}

TEST(SlitFunction, ZonesAtTheEdgesOfTheFlatTop) {
  struct Case {
    double x;
    SlitZone zone;
  };
  const double c = 3063.7, h = 5.3;
  // Zones are half-open, and each edge belongs to the zone on its right. So c - h starts the left
  // flank, c +/- 0.13h start the top and the right flank, and c + h is already past. The 1e-9
  // offsets probe just below each edge.
  for (const Case& k :
       {Case{c - h - 1e-9, SlitZone::Before}, Case{c - h, SlitZone::LeftFlank},
        Case{c - 0.13 * h - 1e-9, SlitZone::LeftFlank}, Case{c - 0.13 * h, SlitZone::Top},
        Case{c + 0.13 * h - 1e-9, SlitZone::Top}, Case{c + 0.13 * h, SlitZone::RightFlank},
        Case{c + h - 1e-9, SlitZone::RightFlank}, Case{c + h, SlitZone::Past}})
    EXPECT_EQ(FindSlitZone(k.x, c, h), k.zone) << k.x - c;
  // The weight is continuous where the flanks meet the top.
  EXPECT_NEAR(SlitWeight(SlitZone::RightFlank, c + 0.13 * h, c, h), 0.87 / h, 1e-12);
  EXPECT_NEAR(SlitWeight(SlitZone::LeftFlank, c - 0.13 * h, c, h), 0.87 / h, 1e-12);
}

TEST(SlitFunction, ConstantCrossSectionGivesItsCoefficientWhateverTheHalfWidth) {
  std::vector<CrossSectionRow> rows;
  // The 400 rows run from 2950 to 3149.5 in steps of 0.5. Even h = 40 (window 2992.2 to 3072.2)
  // stays inside them, so every h averages equal values.
  for (int i = 0; i < 400; ++i) rows.push_back({2950 + 0.5 * i, 4.2e-20});
  for (double h : {0.3, 1.0, 5.5, 11.0, 40.0}) {
    EXPECT_NEAR(Convolve(3032.2, h, rows), 4.2e-20 * kToCoefficient, 1e-13) << h;
  }
}

TEST(SlitFunction, EmptyWindowsAndNonPositiveHalfWidthsGiveZero) {
  const std::vector<CrossSectionRow> rows{{3000, 1e-19}, {3000.5, 2e-19}, {3001, 3e-19}};
  EXPECT_EQ(Convolve(3000.5, 0, rows), 0);
  EXPECT_EQ(Convolve(3000.5, -2, rows), 0);
  EXPECT_EQ(Convolve(2900, 5, rows), 0);      // wholly below the table
  EXPECT_EQ(Convolve(3100, 5, rows), 0);      // wholly above it
  // The window 3000.1 to 3000.3 holds no row. With no weight the result is 0 rather than a
  // division by zero.
  EXPECT_EQ(Convolve(3000.2, 0.1, rows), 0);  // between two rows
}

TEST(SlitFunction, WindowRunningPastTheLastRowAveragesTheRowsItHolds) {
  const std::vector<CrossSectionRow> rows{{3000, 1e-19}, {3001, 3e-19}};
  // c = 3001, h = 2: weights 0.5/h (leftFlank) and 0.87/h (top).
  const double expected = (0.5 * 1e-19 + 0.87 * 3e-19) / 1.37 * kToCoefficient;
  EXPECT_NEAR(Convolve(3001, 2, rows), expected, 1e-15 * expected);
}

TEST(SlitFunction, ScanStopsAtTheFirstRowPastTheWindowAndCountsRepeatedRows) {
  // Rows out of order after the past row are never visited; a repeated wavelength counts twice.
  const std::vector<CrossSectionRow> rows{
      {3000, 1e-19}, {3000, 3e-19}, {3010, 1e-19}, {3000, 1e-15}};
  // Both 3000 rows lie on the top with equal weight, so the mean is (1e-19 + 3e-19)/2. The row at
  // 3010 is past c + h = 3002 and ends the scan before the trailing 1e-15 row.
  EXPECT_NEAR(Convolve(3000, 2, rows), 2e-19 * kToCoefficient, 1e-13);
}

TEST(OzoneAbsorption, SerdyuchenkoAtZeroCelsiusDependsOnC0Alone) {
  const double c = 3063.2, h = 5.6;
  // Builds the expected value from the raw table: nm times 10 and C0 times 1e-20, over the same
  // kSerdyuchenkoRowsVisited rows that OzoneAbsorption scans.
  const double expected = ConvolveSlitFunction(c, h, kSerdyuchenkoRowsVisited, [](int r) {
    return CrossSectionRow{SerdyuchenkoTable::WavelengthNm(r) * 10,
                           SerdyuchenkoTable::Coefficient(r, 0) * 1e-20};
  });
  EXPECT_GT(expected, 0);
  EXPECT_DOUBLE_EQ(OzoneAbsorption(c, h, {OzoneTable::Serdyuchenko, 0.0}), expected);
}

TEST(OzoneAbsorption, SerdyuchenkoLastRowIsNeverVisited) {
  // The window 3698.75 to 3698.95 holds the rows 369.88 and 369.89 nm; only the first counts.
  const double t = -45;
  // With a single weighted row the mean equals that row's cross-section, so its flank weight and h
  // drop out.
  const double expected = SerdyuchenkoTable::Row(7988, t).crossSection * kToCoefficient;
  EXPECT_DOUBLE_EQ(OzoneAbsorption(3698.85, 0.1, {OzoneTable::Serdyuchenko, t}), expected);
}

TEST(OzoneAbsorption, TableChoiceAndTemperature) {
  const double c = 3063.0, h = 5.5;
  const double bassPaur = OzoneAbsorption(c, h, {OzoneTable::BassPaur, -45});
  // The temperature plays no part with Bass and Paur.
  EXPECT_EQ(OzoneAbsorption(c, h, {OzoneTable::BassPaur, 20}), bassPaur);
  const double cold = OzoneAbsorption(c, h, {OzoneTable::Serdyuchenko, -45});
  const double warm = OzoneAbsorption(c, h, {OzoneTable::Serdyuchenko, 20});
  // About 1.56e-19 cm2 near 3063 A: some 1.8 per atm-cm.
  EXPECT_NEAR(bassPaur, 1.8, 0.1);
  // Serdyuchenko at -45 C stays within 5% of Bass-Paur, and a warmer temperature raises it.
  EXPECT_NEAR(cold / bassPaur, 1.0, 0.05);
  EXPECT_GT(warm, cold);
  // SO2 at 3063 A: a strong band, the mean over the slit of order 6e-19 cm2.
  EXPECT_NEAR(So2Absorption(c, h), 6.0e-19 * kToCoefficient, 1.0e-19 * kToCoefficient);
}

TEST(ReadOzoneSettings, FollowsTheRadioButtonsAndConvertsTheTemperatureAlways) {
  Model m;
  OzoneSettings s = ReadOzoneSettings(m);
  EXPECT_EQ(s.table, OzoneTable::BassPaur);
  // A default Model selects Bass-Paur at -45 C.
  EXPECT_EQ(s.temperature, -45.0);

  m.controls.BassNPaur.checked = false;
  // Spaces around the number are accepted by the conversion.
  m.controls.O3T.text = " -30.5 ";
  s = ReadOzoneSettings(m);
  EXPECT_EQ(s.table, OzoneTable::Serdyuchenko);
  EXPECT_EQ(s.temperature, -30.5);

  m.controls.BassNPaur.checked = true;
  // The temperature text is converted even with Bass-Paur, which ignores it, so an unreadable
  // value still throws a Conversion error.
  m.controls.O3T.text = "cold";
  EXPECT_EQ(test::KindThrown([&] { ReadOzoneSettings(m); }), ErrorKind::Conversion);
}

}  // namespace
}  // namespace gc
