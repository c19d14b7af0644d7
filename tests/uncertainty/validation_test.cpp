#include <gtest/gtest.h>

#include "support/test_support.h"
#include "uncertainty/uncertainty_validation.h"

namespace gc {
namespace {

// The cubic mode fits the simulator's own model, so over a few dozen noisy tests the predicted
// uncertainty must match the actual error of each slit's wavelength and the scatter of the
// ozone sum. The band is wide: with 30 tests a ratio of standard deviations is known to some
// 15 %.
TEST(UncertaintyValidation, CubicPredictionMatchesTheSimulatedScatter) {
  test::TempDir dir;
  ValidationSettings settings;
  settings.cubic = true;
  settings.lines = LineSet::Few;
  settings.seeds = 30;
  settings.workDirectory = dir.path().string();
  const ValidationFigures f = ValidateUncertainty(settings);
  ASSERT_EQ(f.runs, settings.seeds) << f.unavailable << " n/a, " << f.failed << " failed";
  for (int s = 0; s < kSlitCount; ++s) {
    const double ratio = f.predicted[s] / f.error[s];
    EXPECT_GT(ratio, 0.6) << "slit " << s;
    EXPECT_LT(ratio, 1.6) << "slit " << s;
  }
  // The sum's u also carries the widening of the fitted line width by counting noise, a bias
  // that every test of one truth shares and no scatter shows: it lies above the scatter.
  const double ratio = f.ozonePredicted / f.ozoneScatter;
  EXPECT_GT(ratio, 0.8);
  EXPECT_LT(ratio, 3.0);
}

}  // namespace
}  // namespace gc
