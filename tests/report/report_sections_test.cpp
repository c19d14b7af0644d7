// The sections of the LF report and the line data file, and the computations behind them.
#include <cmath>

#include "absorption/weights.h"
#include "report/dcf_files.h"
#include "report/dispersion_report.h"
#include "report/operational_constants.h"
#include "report/umkehr_constants.h"
#include "report_fixture.h"
#include "shell/format.h"
#include "support/test_support.h"

namespace gc::test {
namespace {

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The settings are read before the grid cell and the SaveChecked box change. Filtering on them
// must therefore come from the model passed beside the settings at each call.
TEST(LineDataFile, ChkdOnlyLeavesOutUncheckedPointsButTheReportKeepsThem) {
  auto m = QuadraticRun();
  const SaveSettings settings = ReadSaveSettings(*m);
  m->controls.LineGrid[3][12].checked = false;  // unchecked by the operator after processing
  EXPECT_TRUE(Contains(LineDataFile(*m, settings), "Slit  3 Line 12 "));
  m->controls.SaveChecked.checked = true;
  const std::string dat = LineDataFile(*m, settings);
  EXPECT_FALSE(Contains(dat, "Slit  3 Line 12 "));
  EXPECT_TRUE(Contains(dat, "Slit  3 Line 14 "));
  const std::string section = SlitSection(*m, 3);
  EXPECT_TRUE(Contains(section, "Line 12 file wpc3101.185 "));
  // The section still lists all three slit-3 wavelengths, the unchecked slot 12 (3341.48) among
  // them.
  EXPECT_TRUE(Contains(section, "Wavelength (given):   3131.70  3341.48  3403.65\n"));
}

TEST(LineDataFile, EmptyCellIsUncheckedAndWrittenOnlyWithoutChkdOnly) {
  auto m = QuadraticRun();
  const SaveSettings settings = ReadSaveSettings(*m);
  m->scanTable.at(4, 9).wavelength = kEmptyWavelength;
  EXPECT_TRUE(Contains(LineDataFile(*m, settings), "Slit  4 Line  9 "));
  EXPECT_FALSE(m->controls.LineGrid[4][9].checked);
  m->controls.SaveChecked.checked = true;
  EXPECT_FALSE(Contains(LineDataFile(*m, settings), "Slit  4 Line  9 "));
}

TEST(LineDataFile, FourteenValuesPerPointWithTheCorrectedCentre) {
  auto m = QuadraticRun();
  m->scanCalStep = 137;  // the cal step raised by one after the scans were read
  const std::string dat = LineDataFile(*m, ReadSaveSettings(*m));
  // 16 rows, one per fit point of the fixture: 3 + 4 + 0 + 3 + 3 + 3.
  EXPECT_EQ(std::count(dat.begin(), dat.end(), '\n'), 16);
  // Slit 1 slot 12 has centre 7063.25. The row shows the centroid 7063.5625 (centre + 0.3125) and
  // the apex step 7063.125 (centre − 0.125), then their difference 0.4375. It shows centre ± width
  // 61.75 as 7001.50 and 7125.00, and the corrected centre 7064.250 (centre + 1 from the raised
  // cal step). Last comes the residual 3341.48 − 3341.4832 ≈ −0.003.
  EXPECT_TRUE(Contains(dat,
                       "Slit  1 Line 12   7063.5625  7063.1250   3341.480   0.4375000 "
                       "-5714515.5    812.500  5763265.5    7001.50    7125.00   7064.250    "
                       "61.7500     -0.003\n"));
}

TEST(SlitSection, SlitWithoutFitPointsHasHeadingsConstantsAndEmptyRows) {
  auto m = QuadraticRun();
  EXPECT_EQ(SlitSection(*m, 2),
            "                               Slit # 2\n"
            "                               =======\n\n"
            "Wavelength versus step # constants: 2897.59 0.0771 -1.22e-06\n"
            "Wavelength (given): \n"
            "Wavelength (calc):  \n"
            "Accuracy(giv-cal):  \n\n");
  m->polynomials.termCount = 4;  // after a cubic run the constants carry c3
  m->polynomials.dispersion[2][3] = 3.7e-11;
  EXPECT_TRUE(
      Contains(SlitSection(*m, 2), "constants: 2897.59 0.0771 -1.22e-06 3.7e-11\nWavelength"));
}

// Slot 6 of slit 1 has an empty file name, so "file" is followed by two spaces and then the
// centroid 2075.5 + 0.3125.
TEST(SlitSection, CellWithoutFileNameLeavesTwoSpaces) {
  auto m = QuadraticRun();
  EXPECT_TRUE(Contains(SlitSection(*m, 1), "Line 6 file  2075.8125 "));
}

// 138.7 truncates to 138. A range of 4 gives 134 to 142, nine steps; a range of 0 gives 138 alone;
// a negative range gives none.
TEST(OperationalConstants, CandidateCalStepsAroundTheTruncatedCalStep) {
  SaveSettings s;
  s.calStep = 138.7;
  s.stepRange = 4;
  EXPECT_EQ(CandidateCalSteps(s), (std::vector<int>{134, 135, 136, 137, 138, 139, 140, 141, 142}));
  s.stepRange = 0;
  EXPECT_EQ(CandidateCalSteps(s), std::vector<int>{138});
  s.stepRange = -1;
  EXPECT_TRUE(CandidateCalSteps(s).empty());
}

// ZERO 2669 + 138 = 2807. For slit 0 that gives 2829.85 + 0.0768·2807 − 1.2e-06·2807² ≈ 3035.97,
// the first wavelength of the header line.
TEST(OperationalConstants, BlockHeadedWithTheCalStepEvaluatesZeroPlusCalStep) {
  auto m = QuadraticRun();
  const SaveSettings settings = ReadSaveSettings(*m);
  const OperationalFigures f = ComputeOperationalBlock(*m, settings, 138);
  for (int i = 0; i < kSlitCount; ++i) {
    EXPECT_EQ(f.wavelength[i],
              WavelengthAtStep(m->polynomials, 2807, i, CoefficientSet::Dispersion));
    EXPECT_EQ(f.resolution[i], ResolutionAtStep(m->polynomials, 2807, i));
  }
  EXPECT_TRUE(FormatOperationalBlock(f).starts_with(" 138 Wavelength(A) 3035.97 3067.04"));
}

TEST(OperationalConstants, FixedWeightLines) {
  EXPECT_EQ(FixedWeightsLines(),
            "  Original O3 weight    0.00    0.00   -1.00    0.50    2.20   -1.70\n"
            " Original SO2 weight    0.00   -1.00    0.00    0.00    4.20   -3.20\n\n");
}

// Formats each of the six slits as " %7.2f", the column layout of the report's weight rows.
std::string WeightsText(const SlitValues& w) {
  std::string out;
  for (double v : w) out += Format(" %7.2f", v);
  return out;
}

// With all SO2 coefficients zero, the SO2 weights depend on the wavelengths alone. They sum to
// zero: −1 + 4.33 − 3.33.
TEST(NewWeights, So2WeightingFromSlits1And4And5) {
  const SlitValues wavelength{3032, 3063, 3100, 3135, 3168, 3201};
  const SlitWeights w = NewWeights(wavelength, SlitValues{});
  EXPECT_EQ(WeightsText(w.so2), "    0.00   -1.00    0.00    0.00    4.33   -3.33");
}

TEST(NewWeights, OzoneWeightsCancelWavelengthAndSo2AndRoundDown) {
  const SlitValues wavelength{3032, 3063, 3100, 3135, 3168, 3201};
  const SlitValues so2{0, -6.0, -3.1, -1.1, -1.1, -0.24};
  const SlitWeights w = NewWeights(wavelength, so2);
  // Solve p and q directly and round down.
  double x[6], y[6];
  for (int k = 1; k < 6; ++k) x[k] = 1000 / wavelength[k], y[k] = so2[k];
  // The slit 2 weight is −1, and p, q on slits 3 and 4 are measured against slit 5. d is the
  // determinant of the two equations that cancel both 1000/λ and the SO2 coefficient.
  const double d = (y[3] - y[5]) * (x[4] - x[5]) - (y[4] - y[5]) * (x[3] - x[5]);
  // Cramer's rule for p. q then follows from the wavelength equation alone.
  const double p = ((y[2] - y[5]) * (x[4] - x[5]) - (y[4] - y[5]) * (x[2] - x[5])) / d;
  const double q = (x[2] - x[5] - p * (x[3] - x[5])) / (x[4] - x[5]);
  EXPECT_DOUBLE_EQ(w.ozone[3], std::floor(100 * p) * 0.01);
  EXPECT_DOUBLE_EQ(w.ozone[4], std::floor(100 * q) * 0.01);
  double sum = 0;
  for (double v : w.ozone) sum += v;
  // After p and q are floored to hundredths, slit 5 takes whatever brings the sum back to zero.
  EXPECT_NEAR(sum, 0, 1e-12);
  EXPECT_EQ(w.ozone[0], 0);
  EXPECT_EQ(w.ozone[1], 0);
  EXPECT_EQ(w.ozone[2], -1.0);
}

TEST(NewWeights, DegenerateWavelengthsGiveZeroForTheUnsolvedWeights) {
  // Slits 3, 4 and 5 at one wavelength: D = 0 and x4 - x5 = 0, so p = q = r = 0.
  const SlitWeights same =
      NewWeights({3032, 3063, 3100, 3150, 3150, 3150}, {0, -6, -3, -1, -1, -1});
  // With p = q = 0, slit 5 carries the +1 that balances slit 2's −1.
  EXPECT_EQ(WeightsText(same.ozone), "    0.00    0.00   -1.00    0.00    0.00    1.00");
  // The SO2 row falls back to −1 on slit 1 and +1 on slit 4, still summing to zero.
  EXPECT_EQ(WeightsText(same.so2), "    0.00   -1.00    0.00    0.00    1.00    0.00");
  // Equal SO2 coefficients on slits 3 to 5 make D = 0 alone: p = 0, q still solved.
  const SlitWeights flat =
      NewWeights({3032, 3063, 3100, 3135, 3168, 3201}, {0, -6, -3, -1, -1, -1});
  EXPECT_EQ(flat.ozone[3], 0);
  EXPECT_NE(flat.ozone[4], 0);
  // Unfitted slits (wavelength 0) leave every weight finite.
  const SlitWeights zero = NewWeights(SlitValues{}, SlitValues{});
  for (int i = 0; i < kSlitCount; ++i) {
    EXPECT_TRUE(std::isfinite(zero.ozone[i]));
    EXPECT_TRUE(std::isfinite(zero.so2[i]));
  }
}

// A zero wavelength yields 0, not the result of a division by zero.
TEST(RayleighCoefficient, StandardAtmosphereAt3063) {
  EXPECT_EQ(Format(" %7.0f", RayleighCoefficient(3063, 1013.0, 273.15)), "    5096");
  EXPECT_EQ(RayleighCoefficient(0, 1013.0, 273.15), 0);
}

// A zero divisor yields 0 instead of an infinity; other divisors divide normally.
TEST(ReportQuotient, ZeroDivisorGivesZero) {
  EXPECT_EQ(ReportQuotient(5, 0), 0);
  EXPECT_EQ(ReportQuotient(5, 2), 2.5);
}

// Cal step 138 over scan cal step 137 gives StepCorrection 1. Only the first block's wavelengths
// use 2808. Its resolution and Rayleigh figures, and the second block's wavelengths, stay at ZERO
// + CalStep = 2807.
TEST(Umkehr, FirstBlockMovesOnlyTheWavelengthsByTheStepCorrection) {
  auto m = QuadraticRun();
  m->scanCalStep = 137;  // StepCorrection 1
  const SaveSettings settings = ReadSaveSettings(*m);
  const UmkehrFigures f = ComputeUmkehrBlock(*m, settings, 138, true);
  const UmkehrFigures second = ComputeUmkehrBlock(*m, settings, 138, false);
  for (int i = 0; i < kSlitCount; ++i) {
    EXPECT_EQ(f.wavelength[i],
              WavelengthAtStep(m->polynomials, 2808, i, CoefficientSet::Dispersion));
    EXPECT_EQ(f.resolution[i], ResolutionAtStep(m->polynomials, 2807, i));
    EXPECT_EQ(f.rayleigh[i], RayleighCoefficient(WavelengthAtStep(m->polynomials, 2807, i,
                                                                  CoefficientSet::Dispersion),
                                                 1013.0, 273.15));
    EXPECT_EQ(second.wavelength[i],
              WavelengthAtStep(m->polynomials, 2807, i, CoefficientSet::Dispersion));
  }
}

TEST(Umkehr, NegativeOffsetFitsTheFourCharacterHeader) {
  auto m = QuadraticRun();
  // Raising slit 2's constant term by 150 moves the step where it matches slit 5 below ZERO, so
  // UmkOffset turns negative but stays above −1000.
  m->polynomials.dispersion[2][0] += 150;  // slit 2 reaches slit 5's wavelength below ZERO
  const SaveSettings settings = ReadSaveSettings(*m);
  const UmkehrPositions positions = ComputeUmkehrPositions(*m, settings);
  ASSERT_LT(positions.umkOffset, 0);
  ASSERT_GT(positions.umkOffset, -1000);
  const UmkehrConstants u = ComputeUmkehrConstants(*m, settings, positions);
  const std::string groups = FormatUmkehrGroups(u);
  EXPECT_TRUE(Contains(groups, Format("\n\nUmkher:\n%d Wavelength(A) ", positions.umkOffset)))
      << groups;
  EXPECT_TRUE(FormatUmkehrSetup(u, settings)
                  .starts_with(Format("Zero = 2669   CalStep = 138   UmkOffset = %d  NO2 switch "
                                      "= %d\n\nFor umksetup:\n",
                                      positions.umkOffset, positions.no2Switch)));
  // Forcing a copy of the block to −12 checks that a short negative step is right-aligned in four
  // characters.
  UmkehrFigures block = u.second;
  block.blockStep = -12;
  EXPECT_TRUE(FormatUmkehrBlock(block).starts_with("Umkher:\n -12 Wavelength(A) "));
}

// The 9s sit in slits each setup line must skip. Any 9 in the output would show a wrong slit
// range.
TEST(Umkehr, SetupLinesHoldSlits1To4AndThen2To5) {
  UmkehrConstants u;
  u.first.umkehrValues = {9, 1.5, 2.25, 3.125, 4.0625, 9};
  u.second.umkehrValues = {9, 9, 0.5, 0.25, 0.125, 0.0625};
  u.positions = {1609, 2607};
  SaveSettings s;
  s.zero = 2669;
  s.calStep = 138;
  EXPECT_EQ(FormatUmkehrSetup(u, s),
            "Zero = 2669   CalStep = 138   UmkOffset = 1609  NO2 switch = 2607\n\n"
            "For umksetup:\n"
            " 1.5000   2.2500   3.1250   4.0625  \n"
            " 0.5000   0.2500   0.1250   0.0625  \n\n");
}

TEST(ClosingNote, NamesTheOzoneTable) {
  SaveSettings s;
  // A default SaveSettings gives the Bass & Paur table at −44 C.
  EXPECT_EQ(ClosingNote(s), "O3 Calculations are done using Bass&Paur xsecs at -44.00C.\n\n");
  s.ozone = {OzoneTable::Serdyuchenko, -45.0};
  EXPECT_EQ(ClosingNote(s), "O3 Calculations are done using Serduchenko xsecs at -45.00C.\n\n");
}

// Slits 2 to 5 are zero rows. The block lists slits 1 to 5 and then slit 0, in six significant
// digits. It then repeats that order with every value times 1.5 (2876 × 1.5 = 4314). That makes 6
// slits × 3 terms × 2 = 36 lines, and 24 with two terms.
TEST(DcfFiles, CoefficientsInGeneralFormSlitZeroLast) {
  std::array<std::array<double, 3>, kSlitCount> rows{};
  rows[1] = {0.000123456789, 0.0000123, 2876.0};
  rows[0] = {1, 2, 3};
  const std::string block = CoefficientBlock(rows, 3);
  EXPECT_TRUE(block.starts_with("0.000123457\n1.23e-05\n2876\n"));
  EXPECT_TRUE(Contains(block, "\n1\n2\n3\n0.000185185\n1.845e-05\n4314\n"));
  EXPECT_TRUE(block.ends_with("\n1.5\n3\n4.5\n"));
  EXPECT_EQ(std::count(block.begin(), block.end(), '\n'), 36);
  const std::string two = CoefficientBlock(rows, 2);
  EXPECT_EQ(std::count(two.begin(), two.end(), '\n'), 24);
}

// English weekday and month abbreviations, a two-digit day and a two-digit year. The Jan 02/00
// case shows the zero padding.
TEST(DcfFiles, DateInEnglishWhateverTheLocale) {
  using namespace std::chrono;
  EXPECT_EQ(DcfDate(kSaveDate), "Fri, Dec 13/24");
  EXPECT_EQ(DcfDate(year{2000} / January / 2), "Sun, Jan 02/00");
  EXPECT_EQ(DcfDate(year{2031} / July / 4), "Fri, Jul 04/31");
}

}  // namespace
}  // namespace gc::test
