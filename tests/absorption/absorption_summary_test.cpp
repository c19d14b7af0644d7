/*
 * Tests the absorption summary line. It covers floored field formatting and the nine fields per
 * run, made of six slit wavelengths and three weighted sums. It also checks how the ozone step
 * follows ZERO and CalStep, that bad control texts throw before any line is written, and the
 * Serdyuchenko-to-Bass-and-Paur ratio. Slits beyond the cross-section tables must leave only the
 * sums that need them n/a, with matching warnings. ConstantSlits builds models whose wavelength
 * and resolution do not depend on the step.
 */
#include "absorption/absorption_summary.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <sstream>
#include <vector>

#include "absorption/slit_function.h"
#include "absorption/weights.h"
#include "shell/text_convert.h"
#include "support/scripted_operator.h"
#include "support/test_support.h"

namespace gc {
namespace {

// A model whose slits see the given wavelengths at every step (constant dispersion) and the
// given resolution.
Model ConstantSlits(const std::array<double, 6>& wavelengths, double resolution) {
  Model m;
  m.fittedSlits.fill(true);
  m.polynomials.termCount = 3;
  m.polynomials.resolutionTermCount = 2;
  for (int i = 0; i < kSlitCount; ++i) {
    // Only the constant terms are set, so every step gives the same wavelength and resolution,
    // whichever step the summary evaluates.
    m.polynomials.dispersion[i] = {wavelengths[i], 0, 0, 0};
    m.polynomials.resolutionPolynomial[i] = {resolution, 0, 0};
  }
  return m;
}

TEST(AbsorptionSummary, FieldsAreFlooredAndWrittenInTheGeneralForm) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  };
  // Values are floored toward minus infinity: -0.37421 becomes -0.3743, not -0.3742, and 3063.999
  // becomes 3063.99, not 3064.00. Trailing zeros are dropped, so 3100 prints "3100" and -2.5
  // prints "-2.5".
  for (const Case& k : {Case{3032.4789, 2, "3032.47"}, Case{-0.37421, 4, "-0.3743"},
                        Case{3100, 2, "3100"}, Case{3063.999, 2, "3063.99"},
                        Case{0.33999, 4, "0.3399"}, Case{-2.5, 4, "-2.5"}, Case{0, 4, "0"}})
    EXPECT_EQ(FlooredField(k.value, k.decimals), k.text) << k.value;
}

TEST(AbsorptionSummary, OneLineOfNineFieldsPerRun) {
  Model m = ConstantSlits({3032.4789, 3063.01, 3100.5, 3135.0, 3168.2, 3200.9}, 11.0);
  test::ScriptedOperator op;
  AbsorptionSummary(m, op);
  ASSERT_EQ(m.controls.Absorp.lines.size(), 1u);
  const std::string line = m.controls.Absorp.lines[0];
  const std::vector<std::string> f = test::SummaryFields(line);
  ASSERT_EQ(f.size(), 9u) << line;
  EXPECT_EQ(f[0], "3032.47");  // slit 0 has no weight but shows its wavelength
  EXPECT_EQ(f[1], "3063.01");
  EXPECT_EQ(f[2], "3100.5");
  EXPECT_EQ(f[3], "3135");
  EXPECT_EQ(f[4], "3168.2");
  EXPECT_EQ(f[5], "3200.9");
  EXPECT_NE(line.back(), ' ');

  // The sums, from the convolutions of the same slits, negated and weighted.
  const OzoneSettings bp;
  double a = 0, b = 0, c = 0;
  for (int i = 0; i < 6; ++i) {
    const double lambda = m.polynomials.dispersion[i][0];
    // A width of 5.5 is half the resolution of 11.0 given to ConstantSlits.
    const double ozone = -OzoneAbsorption(lambda, 5.5, bp);
    const double so2 = -So2Absorption(lambda, 5.5);
    a += ozone * OzoneWeights[i];
    b += so2 * So2Weights[i];
    // The ozone-in-SO2 sum pairs the ozone coefficients with the SO2 weights.
    c += ozone * So2Weights[i];
  }
  EXPECT_EQ(f[6], FlooredField(a, 4));
  EXPECT_EQ(f[7], FlooredField(b, 4));
  EXPECT_EQ(f[8], FlooredField(c, 4));
  EXPECT_NEAR(a, 0.34, 0.03);
  EXPECT_TRUE(op.warnings.empty());

  // A second run appends an identical line and does not replace the first.
  AbsorptionSummary(m, op);
  ASSERT_EQ(m.controls.Absorp.lines.size(), 2u);
  EXPECT_EQ(m.controls.Absorp.lines[1], line);
}

TEST(AbsorptionSummary, OzoneStepFollowsTheCalStepChange) {
  Model m;
  test::ScriptedOperator op;
  // The default model has ZERO 2669 and CalStep 138, giving step 2807.
  EXPECT_EQ(OzoneMeasurementStep(m), 2669 + 138);  // CalStep equals ScanCalStep
  m.controls.CalStep.text = "139";                 // raised by one after the scans were read
  // A CalStep one above ScanCalStep adds one more step: 2669 + 139 + 1 = 2809.
  EXPECT_EQ(OzoneMeasurementStep(m), 2669 + 139 + 1);
  m.controls.ZERO.text = "2669.9";
  // A fractional ZERO is cut toward zero: 2669.9 counts as 2669, and -3.7 counts as -3.
  EXPECT_EQ(OzoneMeasurementStep(m), 2669 + 139 + 1);
  m.controls.ZERO.text = "-3.7";
  EXPECT_EQ(OzoneMeasurementStep(m), -3 + 139 + 1);

  // With wavelength = step the line shows the evaluation step itself.
  m.controls.ZERO.text = "2669";
  m.fittedSlits.fill(true);
  m.polynomials.termCount = 3;
  // A dispersion of {0, 1, 0, 0} makes the wavelength equal the step, so slit 0 shows 2809.
  for (auto& row : m.polynomials.dispersion) row = {0, 1, 0, 0};
  AbsorptionSummary(m, op);
  EXPECT_EQ(test::SummaryFields(m.controls.Absorp.lines.at(0))[0], "2809");
}

TEST(AbsorptionSummary, BadTextsStopItBeforeAnyLine) {
  struct Case {
    const char* zero;
    const char* calStep;
    const char* o3t;
  };
  // Each case has one bad text: a non-numeric ZERO, a fractional CalStep, an empty CalStep, an O3T
  // with a trailing unit, or a ZERO of 1e12.
  for (const Case& k :
       {Case{"abc", "138", "-45"}, Case{"2669", "138.5", "-45"}, Case{"2669", "", "-45"},
        Case{"2669", "138", "-45 C"}, Case{"1e12", "138", "-45"}}) {
    Model m = ConstantSlits({3032, 3063, 3100, 3135, 3168, 3200}, 11);
    m.controls.ZERO.text = k.zero;
    m.controls.CalStep.text = k.calStep;
    m.controls.O3T.text = k.o3t;
    test::ScriptedOperator op;
    EXPECT_EQ(test::KindThrown([&] { AbsorptionSummary(m, op); }), ErrorKind::Conversion)
        << k.zero << k.calStep << k.o3t;
    // No partial line is left behind when the conversion fails.
    EXPECT_TRUE(m.controls.Absorp.lines.empty());
  }
}

TEST(AbsorptionSummary, SerdyuchenkoAtMinus45IsSlightlyLarger) {
  Model m = ConstantSlits({3032.2, 3063.3, 3100.6, 3135.1, 3168.4, 3200.2}, 11.2);
  test::ScriptedOperator op;
  AbsorptionSummary(m, op);
  m.controls.BassNPaur.checked = false;
  m.controls.bnSerdyuchenko.checked = true;
  AbsorptionSummary(m, op);
  const double bp = ToDecimal(test::SummaryFields(m.controls.Absorp.lines[0])[6]);
  const double se = ToDecimal(test::SummaryFields(m.controls.Absorp.lines[1])[6]);
  EXPECT_NEAR(bp, 0.34, 0.02);
  // The Serdyuchenko ozone sum must lie between 0.2 % and 1.5 % above the Bass and Paur one.
  EXPECT_GT(se / bp, 1.002);
  EXPECT_LT(se / bp, 1.015);
}

// A slit whose coefficient the tables cannot give leaves the sums that need it n/a (never the 0
// of an empty convolution or the mean of the rows at a table's edge), with a warning naming the
// slit and the table; the sums that do not need it stay.
TEST(AbsorptionSummary, SlitsBeyondTheTablesLeaveTheirSumsNotComputed) {
  const std::array<double, 6> normal{3032.2, 3063.3, 3100.6, 3135.1, 3168.4, 3200.2};
  struct Case {
    const char* what;
    int slit;
    double wavelength;
    double resolution;
    bool serdyuchenko;
    const char* fields;  // the three sums: "x" computed, "-" n/a
    std::vector<std::string> warnings;
  };
  const Case cases[] = {
      {"every slit within the tables", 5, 3200.2, 11.2, false, "xxx", {}},
      {"slit 0 weighs nothing", 0, 2000.0, 11.2, false, "xxx", {}},
      {"slit 5 beyond every table",
       5,
       3705.125,
       11.2,
       false,
       "---",
       {"Slit 5 at 3705.12 A lies beyond the Bass and Paur ozone cross-section table (2975.08 to "
        "3324.39 A): the ozone and ozone-in-SO2 sums are n/a.",
        "Slit 5 at 3705.12 A lies beyond the SO2 cross-section table (3000.00 to 3230.00 A): the "
        "SO2 sum is n/a."}},
      // Within the Serdyuchenko table, beyond the SO2 one.
      {"slit 5 beyond the SO2 table only",
       5,
       3300.0,
       11.2,
       true,
       "x-x",
       {"Slit 5 at 3300 A lies beyond the SO2 cross-section table (3000.00 to 3230.00 A): the "
        "SO2 sum is n/a."}},
      // Below the SO2 table, whose first rows a window of 2990 would still reach.
      {"slit 1 below the SO2 table",
       1,
       2990.0,
       30.0,
       false,
       "x-x",
       {"Slit 1 at 2990 A lies beyond the SO2 cross-section table (3000.00 to 3230.00 A): the "
        "SO2 sum is n/a."}},
      {"slit 3 without a width",
       3,
       3135.125,
       0.0,
       false,
       "-xx",
       {"Slit 3 at 3135.12 A with a resolution of 0.00 A takes no row of the Bass and Paur ozone "
        "cross-section table: the ozone sum is n/a."}},
  };
  for (const Case& k : cases) {
    std::array<double, 6> wavelengths = normal;
    wavelengths[k.slit] = k.wavelength;
    Model m = ConstantSlits(wavelengths, 11.2);
    // The changed slit's resolution is set per case; a resolution of 0 takes no table row.
    m.polynomials.resolutionPolynomial[k.slit] = {k.resolution, 0, 0};
    if (k.serdyuchenko) {
      m.controls.BassNPaur.checked = false;
      m.controls.bnSerdyuchenko.checked = true;
    }
    test::ScriptedOperator op;
    AbsorptionSummary(m, op);
    const std::vector<std::string> f = test::SummaryFields(m.controls.Absorp.lines.at(0));
    ASSERT_EQ(f.size(), 9u) << k.what;
    const AbsorptionFigures figures = ComputeAbsorptionFigures(m);
    const double sums[3] = {figures.ozone, figures.so2, figures.ozoneInSo2};
    for (int s = 0; s < 3; ++s) {
      const bool computed = k.fields[s] == 'x';
      // The line's field, the figure's finiteness, its nonzero value, the notComputed flag and the
      // gaps must all agree for each of the three sums, in the order ozone, SO2, ozone in SO2.
      EXPECT_EQ(f[6 + s] != "n/a", computed) << k.what << " sum " << s;
      EXPECT_EQ(std::isfinite(sums[s]), computed) << k.what << " sum " << s;
      if (computed) {
        EXPECT_NE(sums[s], 0) << k.what << " sum " << s;
      }
      EXPECT_EQ(figures.notComputed[s], !computed) << k.what << " sum " << s;
    }
    // The warnings given to the operator and the figures' gaps must be the same texts in the same
    // order.
    EXPECT_EQ(op.warnings, k.warnings) << k.what;
    EXPECT_EQ(figures.gaps, k.warnings) << k.what;
  }
}

}  // namespace
}  // namespace gc
