#include "uncertainty/calibration_uncertainty.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "dcf/dcf_file.h"
#include "process/processing_driver.h"
#include "scan/file_browser.h"
#include "shell/format.h"
#include "shell/line_grid.h"
#include "support/test_support.h"
#include "uncertainty/chi_square.h"
#include "uncertainty/distributions.h"
#include "uncertainty/uncertainty_lines.h"

namespace gc {
namespace {

struct Run {
  std::unique_ptr<Model> model = std::make_unique<Model>();
  test::ScriptedOperator op;
};

std::unique_ptr<Run> Load(const std::string& sample) {
  auto run = std::make_unique<Run>();
  ChangeDirectory(*run->model, test::RealDataPath(sample));
  LoadListedFiles(*run->model, run->op);
  return run;
}

void Process(Run& run, bool cubic) {
  run.model->controls.NewDsp.checked = cubic;
  ProcessClick(*run.model, run.op);
}

TEST(CalibrationUncertainty, RealSamplesInBothModes) {
  for (const char* sample : {"test185_19_108", "test214_15_148"}) {
    for (bool cubic : {false, true}) {
      SCOPED_TRACE(Format("%s %s", sample, cubic ? "cubic" : "quadratic"));
      auto run = Load(sample);
      Process(*run, cubic);
      const CalibrationUncertainty u = ComputeCalibrationUncertainty(*run->model);
      EXPECT_EQ(u.cubic, cubic);
      for (int s = 0; s < kSlitCount; ++s) {
        ASSERT_TRUE(u.slits[s].u) << s << u.slits[s].why;
        EXPECT_GT(*u.slits[s].u, 0.0005);
        // The quadratics miss the real lines by tenths of an Angstrom, and with three to five
        // degrees of freedom the robust variance takes that at its worst.
        EXPECT_LT(*u.slits[s].u, 1.0);
        ASSERT_TRUE(u.slits[s].uResolution) << s << u.slits[s].resolutionWhy;
        EXPECT_NEAR(*u.covariance[s][s], *u.slits[s].u * *u.slits[s].u, 1e-15);
        for (int t = 0; t < kSlitCount; ++t) {
          ASSERT_TRUE(u.covariance[s][t]);
          EXPECT_NEAR(*u.covariance[s][t], *u.covariance[t][s], 1e-12);
          EXPECT_LE(std::fabs(*u.covariance[s][t]), *u.slits[s].u * *u.slits[t].u * (1 + 1e-9));
          // One joint fit ties the slits together; separate fits leave them independent.
          if (s != t && !cubic) {
            EXPECT_EQ(*u.covariance[s][t], 0.0);
          }
          if (s != t && cubic) {
            EXPECT_NE(*u.covariance[s][t], 0.0);
          }
        }
      }
      for (const SumUncertainty* sum : {&u.ozone, &u.so2, &u.ozoneInSo2}) {
        ASSERT_TRUE(sum->u) << sum->why;
        EXPECT_GT(*sum->u, 0);
        EXPECT_LT(*sum->u, 0.5);
      }
      // The sums are those of the summary line (floored there to 0.0001).
      const auto fields = test::SummaryFields(run->model->controls.Absorp.lines.back());
      EXPECT_NEAR(u.ozone.value, std::stod(fields[6]), 1e-4);
      EXPECT_NEAR(u.so2.value, std::stod(fields[7]), 1e-4);
      EXPECT_EQ(u.candidates.size(), 9u);  // step range 4
      for (const std::string& line : UncertaintyLines(u)) {
        EXPECT_EQ(line.find("nan"), std::string::npos) << line;
        EXPECT_EQ(line.find("inf"), std::string::npos) << line;
      }
    }
  }
}

TEST(CalibrationUncertainty, SlitWithThreeLinesHasNoUncertainty) {
  auto run = Load("test185_19_108");
  Model& m = *run->model;
  int kept = 0;
  for (int slot = 1; slot <= kUsedSlots; ++slot)
    if (GridBox(m, 0, slot).checked && ++kept > 3) GridBoxClick(m, 0, slot);
  ASSERT_EQ(kept > 3, true) << "the sample needs more than three lines on slit 0";
  Process(*run, false);
  const CalibrationUncertainty u = ComputeCalibrationUncertainty(m);
  EXPECT_FALSE(u.slits[0].u);
  EXPECT_EQ(u.slits[0].why, "n/a: 3 lines for 3 coefficients");
  EXPECT_FALSE(u.covariance[0][0]);
  // Slit 0 has no weight in the sums, so they keep their uncertainty.
  EXPECT_TRUE(u.ozone.u);
  const std::vector<std::string> lines = UncertaintyLines(u);
  EXPECT_NE(lines.at(1).find("n/a: 3 lines for 3 coefficients"), std::string::npos) << lines[1];
}

// An old constants file as the instrument's software writes it: slits 1 to 5, then slit 0.
std::string DcfText(const SlitPolynomials& p, int shiftedSlit, double shift) {
  std::string text;
  for (int s : {1, 2, 3, 4, 5, 0})
    for (int i = 0; i < 3; ++i)
      text += Format("%.17g\n", p.dispersion[s][i] + (s == shiftedSlit && i == 0 ? shift : 0.0));
  return text;
}

TEST(CalibrationUncertainty, VerdictOnOldConstantsShiftedByAKnownAmount) {
  auto run = Load("test185_19_108");
  Model& m = *run->model;
  Process(*run, false);
  const CalibrationUncertainty fresh = ComputeCalibrationUncertainty(m);
  const double u5 = *fresh.slits[5].u;
  test::TempDir dir;

  // The same constants, written with every digit: no difference at all.
  ASSERT_TRUE(LoadOldDcf(m, dir.Write("same.dcf", DcfText(m.polynomials, -1, 0))));
  const CalibrationUncertainty same = ComputeCalibrationUncertainty(m);
  ASSERT_TRUE(same.comparison);
  for (int s = 0; s < kSlitCount; ++s) EXPECT_NEAR(*same.comparison->z[s], 0.0, 1e-6);
  EXPECT_NEAR(same.comparison->ozoneDifference, 0.0, 1e-12);
  EXPECT_FALSE(same.comparison->significant);
  EXPECT_EQ(same.comparison->dof, 6);
  // The quadratic misses the real test's lines (its quality line is at caution): its comparison
  // carries no decision.
  ASSERT_FALSE(same.cautions.empty());
  EXPECT_EQ(same.comparison->kind, VerdictKind::CannotBeTold);
  EXPECT_EQ(same.comparison->verdict,
            "Whether the new calibration differs from the old one cannot be told: the quadratic "
            "fit misses its lines; use the cubic mode.");

  // Slit 5 of the old file 6 u higher. The old side's uncertainty is taken as the new one's, so
  // the combined u is sqrt(2) u: z = -6 / sqrt(2) there and 0 elsewhere, and with independent
  // slits chi-square = z^2 = 18 on 6 degrees of freedom. Were the variances known, p would be
  // e^-9 (1 + 9 + 81 / 2); they rest on slit 5's few residuals, so its z is a Student t and p
  // is larger: that of the normal score of the same tail.
  ASSERT_TRUE(LoadOldDcf(m, dir.Write("shifted.dcf", DcfText(m.polynomials, 5, 6 * u5))));
  const CalibrationUncertainty shifted = ComputeCalibrationUncertainty(m);
  const OldConstantsComparison& c = *shifted.comparison;
  EXPECT_NEAR(*c.difference[5], -6 * u5, 1e-9);
  EXPECT_NEAR(*c.z[5], -6 / std::sqrt(2.0), 1e-6);
  EXPECT_NEAR(*c.combinedU[5], std::sqrt(2.0) * u5, 1e-9);
  EXPECT_NEAR(*c.z[3], 0.0, 1e-6);
  EXPECT_NEAR(c.chi2, 18.0, 1e-6);
  const double t5 = StudentTwoSided(6 / std::sqrt(2.0), fresh.slits[5].dof);
  const double score = NormalQuantile(t5 / 2);
  EXPECT_NEAR(*c.pValue, ChiSquareSurvival(score * score, 6), 1e-9);
  EXPECT_GT(*c.pValue, std::exp(-9.0) * 50.5);
  // Twice the old u: a larger p still.
  ASSERT_TRUE(c.twiceOld && c.twiceOld->pValue);
  EXPECT_GT(*c.twiceOld->pValue, *c.pValue);
  EXPECT_EQ(c.kind, VerdictKind::CannotBeTold);
  EXPECT_EQ(c.oldRepresentation, "constants file");
  EXPECT_FALSE(c.oldUncertaintyKnown);
  // The ozone sum moves with slit 5's wavelength; so does total ozone, inversely.
  ASSERT_TRUE(c.ozoneZ && c.totalOzoneChangePercent);
  EXPECT_LT(std::fabs(*c.ozoneZ), 6 / std::sqrt(2.0));
  EXPECT_NEAR(*c.totalOzoneChangePercent, (c.oldOzone / shifted.ozone.value - 1) * 100, 1e-12);
  const std::vector<std::string> lines = UncertaintyLines(shifted);
  EXPECT_EQ(lines.back(), c.verdict);
  EXPECT_EQ(lines.at(lines.size() - 2), "Verdict: cannot be told");
}

// A file keeps each coefficient to its last printed digit; the rounding, uniform over one unit
// of that digit, adds unit^2 / 12 per coefficient times the step's power squared.
TEST(CalibrationUncertainty, RoundingOfAFileWithFewDigits) {
  test::TempDir dir;
  std::string text;
  for (int s : {1, 2, 3, 4, 5, 0}) text += Format("%d.5\n0.0612\n1.2e-06\n", 2880 + 30 * s);
  DispersionConstants d;
  ASSERT_EQ(ReadCheckedConstants(dir.Write("few.dcf", text), d), "");
  const double p = 2753;
  const double expected =
      (0.1 * 0.1 + (1e-4 * p) * (1e-4 * p) + (1e-7 * p * p) * (1e-7 * p * p)) / 12;
  for (int s = 0; s < kSlitCount; ++s) EXPECT_NEAR(RoundingVariance(d, s, p), expected, 1e-15);
}

}  // namespace
}  // namespace gc
