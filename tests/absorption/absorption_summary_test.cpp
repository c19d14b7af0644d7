#include "absorption/absorption_summary.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "absorption/slit_function.h"
#include "absorption/weights.h"
#include "shell/text_convert.h"
#include "support/test_support.h"

namespace gc {
namespace {

// A model whose slits see the given wavelengths at every step (constant dispersion) and the
// given resolution.
Model ConstantSlits(const std::array<double, 6>& wavelengths, double resolution) {
  Model m;
  m.polynomials.termCount = 3;
  m.polynomials.resolutionTermCount = 2;
  for (int i = 0; i < kSlitCount; ++i) {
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
  for (const Case& k : {Case{3032.4789, 2, "3032.47"}, Case{-0.37421, 4, "-0.3743"},
                        Case{3100, 2, "3100"}, Case{3063.999, 2, "3063.99"},
                        Case{0.33999, 4, "0.3399"}, Case{-2.5, 4, "-2.5"}, Case{0, 4, "0"}})
    EXPECT_EQ(FlooredField(k.value, k.decimals), k.text) << k.value;
}

TEST(AbsorptionSummary, OneLineOfNineFieldsPerRun) {
  Model m = ConstantSlits({3032.4789, 3063.01, 3100.5, 3135.0, 3168.2, 3200.9}, 11.0);
  AbsorptionSummary(m);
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
    const double ozone = -OzoneAbsorption(lambda, 5.5, bp);
    const double so2 = -So2Absorption(lambda, 5.5);
    a += ozone * OzoneWeights[i];
    b += so2 * So2Weights[i];
    c += ozone * So2Weights[i];
  }
  EXPECT_EQ(f[6], FlooredField(a, 4));
  EXPECT_EQ(f[7], FlooredField(b, 4));
  EXPECT_EQ(f[8], FlooredField(c, 4));
  EXPECT_NEAR(a, 0.34, 0.03);

  AbsorptionSummary(m);
  ASSERT_EQ(m.controls.Absorp.lines.size(), 2u);
  EXPECT_EQ(m.controls.Absorp.lines[1], line);
}

TEST(AbsorptionSummary, OzoneStepFollowsTheCalStepChange) {
  Model m;
  EXPECT_EQ(OzoneMeasurementStep(m), 2669 + 138);  // CalStep equals ScanCalStep
  m.controls.CalStep.text = "139";                 // raised by one after the scans were read
  EXPECT_EQ(OzoneMeasurementStep(m), 2669 + 139 + 1);
  m.controls.ZERO.text = "2669.9";
  EXPECT_EQ(OzoneMeasurementStep(m), 2669 + 139 + 1);
  m.controls.ZERO.text = "-3.7";
  EXPECT_EQ(OzoneMeasurementStep(m), -3 + 139 + 1);

  // With wavelength = step the line shows the evaluation step itself.
  m.controls.ZERO.text = "2669";
  m.polynomials.termCount = 3;
  for (auto& row : m.polynomials.dispersion) row = {0, 1, 0, 0};
  AbsorptionSummary(m);
  EXPECT_EQ(test::SummaryFields(m.controls.Absorp.lines.at(0))[0], "2809");
}

TEST(AbsorptionSummary, BadTextsStopItBeforeAnyLine) {
  struct Case {
    const char* zero;
    const char* calStep;
    const char* o3t;
  };
  for (const Case& k :
       {Case{"abc", "138", "-45"}, Case{"2669", "138.5", "-45"}, Case{"2669", "", "-45"},
        Case{"2669", "138", "-45 C"}, Case{"1e12", "138", "-45"}}) {
    Model m = ConstantSlits({3032, 3063, 3100, 3135, 3168, 3200}, 11);
    m.controls.ZERO.text = k.zero;
    m.controls.CalStep.text = k.calStep;
    m.controls.O3T.text = k.o3t;
    EXPECT_THROW(AbsorptionSummary(m), ConversionError) << k.zero << k.calStep << k.o3t;
    EXPECT_TRUE(m.controls.Absorp.lines.empty());
  }
}

TEST(AbsorptionSummary, SerdyuchenkoAtMinus45IsSlightlyLarger) {
  Model m = ConstantSlits({3032.2, 3063.3, 3100.6, 3135.1, 3168.4, 3200.2}, 11.2);
  AbsorptionSummary(m);
  m.controls.BassNPaur.checked = false;
  m.controls.bnSerdyuchenko.checked = true;
  AbsorptionSummary(m);
  const double bp = ToDecimal(test::SummaryFields(m.controls.Absorp.lines[0])[6]);
  const double se = ToDecimal(test::SummaryFields(m.controls.Absorp.lines[1])[6]);
  EXPECT_NEAR(bp, 0.34, 0.02);
  EXPECT_GT(se / bp, 1.002);
  EXPECT_LT(se / bp, 1.015);
}

}  // namespace
}  // namespace gc
