#include <gtest/gtest.h>

#include <cmath>

#include "support/test_support.h"
#include "uncertainty/uncertainty_validation.h"

namespace gc {
namespace {

// The cubic mode fits the simulator's own model, so over a few dozen noisy tests the predicted
// uncertainty must match the actual error of each slit's wavelength and of the ozone sum (against
// the sum of the true wavelengths and line width, so that the line width's bias counts). The
// band is wide: with 30 tests a ratio of standard deviations is known to some 15 %.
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
  // The sum is corrected for the widening of the fitted line width by counting noise, and its
  // u matches the error against the sum of the true wavelengths and line width.
  const double errorRatio = f.ozonePredicted / f.ozoneError;
  EXPECT_GT(errorRatio, 0.6);
  EXPECT_LT(errorRatio, 1.6);
  EXPECT_LT(std::fabs(f.ozoneBias), 0.0003);
}

// Tests like real ones (few lamp lines, shared line errors, asymmetric scans, a misfit of the
// grating model; each seed its own instrument): the cubic u still covers the error.
TEST(UncertaintyValidation, CubicCoversTheErrorOnRealisticTests) {
  test::TempDir dir;
  ValidationSettings settings;
  settings.cubic = true;
  settings.realistic = true;
  settings.seeds = 20;
  settings.firstSeed = 401;
  settings.workDirectory = dir.path().string();
  const ValidationFigures f = ValidateUncertainty(settings);
  ASSERT_EQ(f.runs, settings.seeds) << f.unavailable << " n/a, " << f.failed << " failed";
  for (int s = 0; s < kSlitCount; ++s) {
    const double ratio = f.predicted[s] / f.error[s];
    EXPECT_GT(ratio, 0.6) << "slit " << s;
    EXPECT_LT(ratio, 1.8) << "slit " << s;
  }
  const double errorRatio = f.ozonePredicted / f.ozoneError;
  EXPECT_GT(errorRatio, 0.6);
  EXPECT_LT(errorRatio, 1.8);
}

}  // namespace
}  // namespace gc
