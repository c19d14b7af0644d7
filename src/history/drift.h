#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "uncertainty/calibration_comparison.h"

// How an instrument's wavelength scale moves over the years: a straight line through each slit's
// wavelength at one step against the tests' dates, whether the six slopes differ from zero, and,
// where the line does not fit the tests, whether one step between two tests or one outlying test
// explains them better than a drift.
namespace gc {

// One test's calibration at the common step.
struct DriftPoint {
  double year = 0;  // decimal year of the test
  std::array<double, kSlitCount> wavelength{};
  SlitCovariance covariance;  // of the six wavelengths, Angstrom^2
  std::string label;          // the test's folder, for the verdict
};

struct SlitDrift {
  int tests = 0;                  // tests with an uncertainty on this slit
  std::optional<double> rate;     // Angstrom per year
  std::optional<double> u;        // its standard uncertainty, widened where the line misfits
  std::optional<double> z;        // rate / u
  std::optional<double> fitChi2;  // of the straight line: how far the tests scatter about it
  int fitDof = 0;                 // tests - 2
  std::optional<double> fitP;     // the line's goodness of fit
  // u was widened by sqrt(chi2 / dof): the line does not fit (p < 0.05).
  bool widened = false;
  // The line's value at `meanYear` (Angstrom), for drawing it.
  std::optional<double> meanYear, atMeanYear;
};

// What the tests show: a drift, one step between two consecutive tests, one test off the line of
// the others, or nothing beyond chance.
enum class DriftKind { Drift, Jump, OutlyingTest, NoDriftSeen };
const char* DriftKindName(DriftKind kind);  // "drift", "jump", "outlying test", "no drift seen"

struct Drift {
  int step = 0;  // the step all tests are evaluated at
  std::array<SlitDrift, kSlitCount> slits;
  // The joint test of zero drift of the slits that have a rate (with the widened u).
  double chi2 = 0;
  int dof = 0;
  std::optional<double> pValue;
  bool significant = false;
  // The straight lines' misfit over all slits, and its p.
  double lineChi2 = 0;
  int lineDof = 0;
  std::optional<double> lineP;
  DriftKind kind = DriftKind::NoDriftSeen;
  // A jump: between point `jumpAfter` and the next; an outlying test: point `outlier`.
  std::optional<std::size_t> jumpAfter, outlier;
  // The step's or the outlier's joint test over the slits.
  double explanationChi2 = 0;
  int explanationDof = 0;
  std::optional<double> explanationP;
  std::string verdict;
};

// Fits wavelength = a + rate * (year - mean year) to each slit by weighted least squares, each
// test weighted by 1 / its variance on that slit. Each rate is a linear combination of the
// tests' wavelengths, rate_s = sum_i h_is x_is, so the covariance of two slits' rates is
// sum_i h_is h_ir C_i[s][r] with C_i the i-th test's covariance: the tests are independent, the
// slits of one test are not. Where a slit's line does not fit its tests (chi-square p < 0.05)
// its rate's u is widened by sqrt(chi2 / dof). The joint test of zero drift is the chi-square
// rate^T Cov(rate)^+ rate with as many degrees of freedom as Cov's rank. When the lines together
// do not fit, a step between two consecutive tests (a constant before and one after) and a
// single test off the others' line are tried per slit; the one that fits, with the smaller
// misfit, names the result, and its own size is tested over the slits as one step. A slit takes
// part when at least kDriftTests of its tests have an uncertainty on two dates or more.
Drift FitDrift(const std::vector<DriftPoint>& points, int step);

// The minimum of evaluated, dated tests for a drift verdict: with three, a line has one degree
// of freedom left and nothing tells a jump from a drift.
inline constexpr int kDriftTests = 4;

}  // namespace gc
