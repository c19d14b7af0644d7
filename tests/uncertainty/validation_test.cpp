#include <gtest/gtest.h>

#include <cmath>

#include "support/test_support.h"
#include "uncertainty/uncertainty_validation.h"

namespace gc {
namespace {

// Runs the validation and checks that each slit's predicted u and the ozone sum's lie within
// [low, high] times their rms error against the truth; returns the figures.
ValidationFigures ExpectCovered(ValidationSettings settings, double low, double high) {
  test::TempDir dir;
  settings.cubic = true;
  settings.workDirectory = dir.path().string();
  const ValidationFigures f = ValidateUncertainty(settings);
  EXPECT_EQ(f.runs, settings.seeds) << f.unavailable << " n/a, " << f.failed << " failed";
  for (int s = 0; s < kSlitCount; ++s) {
    const double ratio = f.predicted[s] / f.error[s];
    EXPECT_GT(ratio, low) << "slit " << s;
    EXPECT_LT(ratio, high) << "slit " << s;
  }
  const double errorRatio = f.ozonePredicted / f.ozoneError;
  EXPECT_GT(errorRatio, low);
  EXPECT_LT(errorRatio, high);
  return f;
}

// The cubic mode fits the simulator's own model, so over a few dozen noisy tests the predicted
// uncertainty must match the actual error of each slit's wavelength and of the ozone sum (against
// the sum of the true wavelengths and line width, so that the line width's bias counts). The
// band is wide: with 30 tests a ratio of standard deviations is known to some 15 %. The sum is
// corrected for the widening of the fitted line width by counting noise: no bias is left.
TEST(UncertaintyValidation, CubicPredictionMatchesTheSimulatedScatter) {
  ValidationSettings settings;
  settings.lines = LineSet::Few;
  settings.seeds = 30;
  const ValidationFigures f = ExpectCovered(settings, 0.6, 1.6);
  EXPECT_LT(std::fabs(f.ozoneBias), 0.0003);
}

// Tests like real ones (few lamp lines, shared line errors, asymmetric scans, a misfit of the
// grating model; each seed its own instrument): the cubic u still covers the error.
TEST(UncertaintyValidation, CubicCoversTheErrorOnRealisticTests) {
  ValidationSettings settings;
  settings.realistic = true;
  settings.seeds = 20;
  settings.firstSeed = 401;
  ExpectCovered(settings, 0.6, 1.8);
}

}  // namespace
}  // namespace gc
