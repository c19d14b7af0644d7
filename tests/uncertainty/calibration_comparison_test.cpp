#include "uncertainty/calibration_comparison.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "fit/simulator.h"
#include "process/old_test.h"
#include "support/test_support.h"
#include "uncertainty/calibration_uncertainty.h"
#include "uncertainty/chi_square.h"

namespace gc {
namespace {

TEST(ChiSquare, SurvivalAtTheTablesCriticalValues) {
  struct Case {
    double x;
    int dof;
    double p;
  };
  for (const Case c : {Case{3.841459, 1, 0.05}, Case{5.991465, 2, 0.05}, Case{11.070498, 5, 0.05},
                       Case{12.591587, 6, 0.05}, Case{16.811894, 6, 0.01}, Case{0.0, 6, 1.0}})
    EXPECT_NEAR(ChiSquareSurvival(c.x, c.dof), c.p, 1e-6) << c.x << " " << c.dof;
}

TEST(ChiSquare, CorrelatedDifferencesAndALeftOutDirection) {
  // Two differences of 1 with variances 1 and covariance 0.5: d^T S^-1 d = 2 / 1.5.
  EXPECT_NEAR(ChiSquareOf({1, 1}, {1, 0.5, 0.5, 1}).value, 2 / 1.5, 1e-12);
  // A singular covariance tests only the direction it has.
  const ChiSquare singular = ChiSquareOf({1, 1}, {1, 1, 1, 1});
  EXPECT_EQ(singular.dof, 1);
  EXPECT_NEAR(singular.value, 1.0, 1e-12);
}

// Two simulated tests of one instrument: each processed as the old test of the other, in both
// modes. Both covariances are known, the step is the same, so A against B and B against A give
// the same chi-square and opposite differences.
TEST(CalibrationComparison, TwoTestsCompareTheSameEitherWay) {
  test::TempDir dir;
  for (const std::uint64_t seed : {101u, 102u}) {
    SimulationSettings s;
    s.seed = seed;
    s.lines = LineSet::Few;
    WriteSimulatedTest((dir.path() / std::to_string(seed)).string(), s);
  }
  for (bool cubic : {false, true}) {
    SCOPED_TRACE(cubic ? "cubic" : "quadratic");
    Model settings;
    settings.controls.NewDsp.checked = cubic;
    OldTestRun a = ProcessOldTest((dir.path() / "101").string(), settings);
    OldTestRun b = ProcessOldTest((dir.path() / "102").string(), settings);
    ASSERT_TRUE(a.model && b.model) << a.error << b.error;
    a.model->oldTest = b.model;
    const CalibrationUncertainty ab = ComputeCalibrationUncertainty(*a.model);
    a.model->oldTest.reset();
    b.model->oldTest = a.model;
    const CalibrationUncertainty ba = ComputeCalibrationUncertainty(*b.model);
    ASSERT_TRUE(ab.comparison && ba.comparison);
    EXPECT_TRUE(ab.comparison->oldUncertaintyKnown);
    EXPECT_EQ(ab.comparison->oldRepresentation,
              std::string(cubic ? "cubic fit" : "quadratic fit") + " of the old test");
    EXPECT_NEAR(ab.comparison->chi2, ba.comparison->chi2, 1e-9 * (1 + ab.comparison->chi2));
    EXPECT_EQ(ab.comparison->significant, ba.comparison->significant);
    for (int s = 0; s < kSlitCount; ++s)
      EXPECT_NEAR(ab.comparison->difference[s], -ba.comparison->difference[s], 1e-9);
    // Nothing changed between the two: no difference beyond the noise.
    EXPECT_FALSE(ab.comparison->significant) << ab.comparison->verdict;
  }
}

// The lamp lines' own errors, shared by the six slits a line is scanned on: the joint fit finds
// a between-line component only when the lines carry one, and the wavelengths' u grow with it.
TEST(CalibrationComparison, SharedLampLineErrorsWidenTheCubicUncertainty) {
  test::TempDir dir;
  std::array<double, kSlitCount> plainU{}, sharedU{};
  for (const double lineError : {0.0, 0.05}) {
    SimulationSettings s;
    s.seed = 103;
    s.lineWavelengthError = lineError;
    const std::string folder = (dir.path() / (lineError > 0 ? "shared" : "plain")).string();
    WriteSimulatedTest(folder, s);
    Model settings;
    settings.controls.NewDsp.checked = true;
    const OldTestRun run = ProcessOldTest(folder, settings);
    ASSERT_TRUE(run.model) << run.error;
    const CalibrationUncertainty u = ComputeCalibrationUncertainty(*run.model);
    for (int slit = 0; slit < kSlitCount; ++slit)
      (lineError > 0 ? sharedU : plainU)[slit] = u.slits[slit].u.value_or(0);
    if (lineError > 0)
      EXPECT_GT(u.betweenLineSd, 0.02);
    else
      EXPECT_LT(u.betweenLineSd, 0.005);
  }
  for (int slit = 0; slit < kSlitCount; ++slit) EXPECT_GT(sharedU[slit], 2 * plainU[slit]);
}

}  // namespace
}  // namespace gc
