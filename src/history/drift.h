#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "uncertainty/calibration_comparison.h"

// How an instrument's wavelength scale moves over the years: a straight line through each slit's
// wavelength at one step against the tests' dates, and whether the six slopes differ from zero.
namespace gc {

// One test's calibration at the common step.
struct DriftPoint {
  double year = 0;  // decimal year of the test
  std::array<double, kSlitCount> wavelength{};
  SlitCovariance covariance;  // of the six wavelengths, Angstrom^2
};

struct SlitDrift {
  int tests = 0;                  // tests with an uncertainty on this slit
  std::optional<double> rate;     // Angstrom per year
  std::optional<double> u;        // its standard uncertainty
  std::optional<double> z;        // rate / u
  std::optional<double> fitChi2;  // of the straight line: how far the tests scatter about it
  int fitDof = 0;                 // tests - 2
};

struct Drift {
  int step = 0;  // the step all tests are evaluated at
  std::array<SlitDrift, kSlitCount> slits;
  // The joint test of zero drift of the slits that have a rate.
  double chi2 = 0;
  int dof = 0;
  std::optional<double> pValue;
  bool significant = false;
  std::string verdict;
};

// Fits wavelength = a + rate * (year - mean year) to each slit by weighted least squares, each
// test weighted by 1 / its variance on that slit. Each rate is a linear combination of the
// tests' wavelengths, rate_s = sum_i h_is x_is, so the covariance of two slits' rates is
// sum_i h_is h_ir C_i[s][r] with C_i the i-th test's covariance: the tests are independent, the
// slits of one test are not. The joint test of zero drift is the chi-square
// rate^T Cov(rate)^+ rate (pseudo-inverse) with as many degrees of freedom as Cov's rank; the
// drift is significant when p < 0.05. A slit takes part when at least three of its tests have an
// uncertainty and they lie on at least two dates.
Drift FitDrift(const std::vector<DriftPoint>& points, int step);

}  // namespace gc
