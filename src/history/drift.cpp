/*
 * Tests whether each slit's wavelength, measured in a series of dated tests, changes over the
 * years. Each slit gets a weighted straight line of wavelength on year, with weights from the
 * tests' variances. A slit with enough tests gives a rate and its uncertainty, widened where its
 * line misfits. The rates are then tested jointly, with covariances built from the tests'
 * covariances through each rate's coefficients. Where the lines misfit, a single jump between
 * neighbouring tests or a single outlying test is searched for, and the best one found sets the
 * verdict; otherwise the joint test chooses between drift and no drift seen.
 */
#include "history/drift.h"

#include <cmath>
#include <limits>

#include "shell/format.h"
#include "uncertainty/chi_square.h"

namespace gc {

namespace {

// A slit's tests as the straight line sees them: weights 1 / variance (0 for a test left out).
std::vector<double> Weights(const std::vector<DriftPoint>& points, int slit) {
  // A test with no variance for this slit, or with a variance that is zero, negative or not
  // finite, gets weight 0 and is left out of every fit below.
  std::vector<double> w(points.size(), 0.0);
  for (std::size_t i = 0; i < points.size(); ++i) {
    const auto& variance = points[i].covariance[slit][slit];
    if (variance && *variance > 0 && std::isfinite(*variance)) w[i] = 1.0 / *variance;
  }
  return w;
}

// The weighted straight line through the points with weight w (a point of weight 0 left out):
// its mean year, its value there, its rate and the coefficients h_i of the rate.
struct Line {
  // points counts the tests of nonzero weight; s is the weighted sum of squared year offsets from
  // meanYear, and h_i = w_i (t_i - meanYear) / s, so the rate is sum h_i x_i.
  int points = 0;
  double meanYear = 0, mean = 0, rate = 0, s = 0, chi2 = 0;
  std::vector<double> h;
  bool Valid() const { return points >= 3 && s > 0; }
  double At(double year) const { return mean + rate * (year - meanYear); }
  // The variance of the line's value at `year`.
  double VarianceAt(double sw, double year) const {
    // 1 / sw is the variance of the weighted mean; the second term is the rate's variance 1 / s
    // times the squared distance from the mean year.
    return 1 / sw + (year - meanYear) * (year - meanYear) / s;
  }
};

// Weighted least squares of wavelength on year. Example: years 2000, 2001, 2002, each with
// variance 1, and wavelengths 10, 11, 12 give meanYear 2001, mean 11, s 2, h = -0.5, 0, 0.5, rate
// 1 and chi2 0. With fewer than three weighted points it returns before fitting.
Line FitLine(const std::vector<DriftPoint>& points, const std::vector<double>& w, int slit,
             double* sumWeights = nullptr) {
  Line line;
  line.h.assign(points.size(), 0.0);
  double sw = 0, swt = 0, swx = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (w[i] == 0) continue;
    sw += w[i];
    swt += w[i] * points[i].year;
    swx += w[i] * points[i].wavelength[slit];
    ++line.points;
  }
  // The sum of weights is passed back even when the fit stops early; Outlier needs it for
  // VarianceAt.
  if (sumWeights) *sumWeights = sw;
  if (line.points < 3) return line;
  line.meanYear = swt / sw;
  line.mean = swx / sw;
  for (std::size_t i = 0; i < points.size(); ++i)
    line.s += w[i] * (points[i].year - line.meanYear) * (points[i].year - line.meanYear);
  // The threshold is relative to the sum of weights, so it does not depend on the variances'
  // scale.
  if (!(line.s > 1e-12 * sw)) {
    line.s = 0;  // every test on one date: no slope
    return line;
  }
  for (std::size_t i = 0; i < points.size(); ++i) {
    line.h[i] = w[i] * (points[i].year - line.meanYear) / line.s;
    line.rate += line.h[i] * points[i].wavelength[slit];
  }
  // chi2 is the weighted sum of squared residuals; a point of weight 0 adds nothing.
  for (std::size_t i = 0; i < points.size(); ++i) {
    const double r = points[i].wavelength[slit] - line.At(points[i].year);
    line.chi2 += w[i] * r * r;
  }
  return line;
}

// A slit's line with its rate's coefficients and its figures.
struct SlitLine {
  std::vector<double> h;
  double scale = 1;  // the rate's variance factor: chi2 / dof where the line misfits
  SlitDrift drift;
};

// A slit's line becomes drift figures only with at least kDriftTests tests and a valid line;
// otherwise h is zeroed, so the slit adds nothing to the joint covariance, and rate is not set
// here.
SlitLine FitSlit(const std::vector<DriftPoint>& points, int slit) {
  SlitLine result;
  const std::vector<double> w = Weights(points, slit);
  const Line line = FitLine(points, w, slit);
  result.h = line.h;
  SlitDrift& d = result.drift;
  d.tests = line.points;
  if (line.points < kDriftTests || !line.Valid()) {
    result.h.assign(points.size(), 0.0);
    return result;
  }
  d.fitChi2 = line.chi2;
  d.fitDof = line.points - 2;
  d.fitP = ChiSquareSurvival(line.chi2, d.fitDof);
  // A misfit p-value below the significance level scales the rate's variance by chi2 / dof: for
  // example, chi2 6 on 2 degrees of freedom gives scale 3, so u grows by sqrt 3.
  if (*d.fitP < kSignificanceLevel) {
    d.widened = true;
    result.scale = line.chi2 / d.fitDof;
  }
  d.rate = line.rate;
  // Since sum h_i^2 / w_i = 1 / s, u = sqrt(scale / s); in the example above this is sqrt(1/2),
  // about 0.71, so z is about 1.41.
  d.u = std::sqrt(result.scale / line.s);  // sum_i h_i^2 var_i, widened
  d.z = line.rate / *d.u;
  d.meanYear = line.meanYear;
  d.atMeanYear = line.mean;
  return result;
}

// An explanation of the lines' misfit, summed over the slits: the misfit left and its degrees of
// freedom, and the joint test of the explaining term (the step, or the test's departure).
struct Explanation {
  double misfit = 0;
  int misfitDof = 0;
  double chi2 = 0;
  int dof = 0;
  // An explanation counts only when the misfit left after it is acceptable and its own term is
  // significant; with no slit contributing, misfitDof is 0 and nothing is found.
  bool Fits() const {
    return misfitDof > 0 && ChiSquareSurvival(misfit, misfitDof) >= kSignificanceLevel;
  }
  double P() const { return ChiSquareSurvival(chi2, dof); }
  bool Found() const { return Fits() && dof > 0 && P() < kSignificanceLevel; }
};

// One level before point `after` (inclusive) and another after it, per slit.
Explanation JumpAfter(const std::vector<DriftPoint>& points, const std::vector<int>& slits,
                      std::size_t after) {
  // For each slit with weight on both sides, two weighted means replace the line, so each slit
  // leaves n - 2 misfit degrees of freedom. Each slit also adds one degree of freedom to the
  // step's test: the squared difference of the means over 1/w1 + 1/w2.
  Explanation e;
  for (int slit : slits) {
    const std::vector<double> w = Weights(points, slit);
    double w1 = 0, x1 = 0, w2 = 0, x2 = 0;
    int n = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
      if (w[i] == 0) continue;
      ++n;
      (i <= after ? w1 : w2) += w[i];
      (i <= after ? x1 : x2) += w[i] * points[i].wavelength[slit];
    }
    // A slit whose weighted tests all lie on one side of the step is skipped.
    if (w1 == 0 || w2 == 0) continue;
    x1 /= w1;
    x2 /= w2;
    for (std::size_t i = 0; i < points.size(); ++i) {
      const double r = points[i].wavelength[slit] - (i <= after ? x1 : x2);
      e.misfit += w[i] * r * r;
    }
    e.misfitDof += n - 2;
    e.chi2 += (x2 - x1) * (x2 - x1) / (1 / w1 + 1 / w2);
    ++e.dof;
  }
  return e;
}

// The line of the other tests and point `out`'s departure from it, per slit.
Explanation Outlier(const std::vector<DriftPoint>& points, const std::vector<int>& slits,
                    std::size_t out) {
  // For each slit, the line is refitted without test `out`. The test's departure from it is scaled
  // by the test's own variance plus the line's variance at that year.
  Explanation e;
  for (int slit : slits) {
    std::vector<double> w = Weights(points, slit);
    const double wOut = w[out];
    if (wOut == 0) continue;
    w[out] = 0;
    double sw = 0;
    const Line rest = FitLine(points, w, slit, &sw);
    // With fewer than three other tests, or all of them on one date, the slit adds nothing.
    if (!rest.Valid()) continue;
    e.misfit += rest.chi2;
    e.misfitDof += rest.points - 2;
    const double departure = points[out].wavelength[slit] - rest.At(points[out].year);
    e.chi2 += departure * departure / (1 / wOut + rest.VarianceAt(sw, points[out].year));
    ++e.dof;
  }
  return e;
}

std::string TestText(double chi2, int dof, double p) {
  return Format("chi-square %.1f with %d degrees of freedom, ", chi2, dof) + PValueText(p);
}

}  // namespace

// The "?" below is returned for a value outside the four enumerators.
const char* DriftKindName(DriftKind kind) {
  switch (kind) {
    case DriftKind::Drift:
      return "drift";
    case DriftKind::Jump:
      return "jump";
    case DriftKind::OutlyingTest:
      return "outlying test";
    case DriftKind::NoDriftSeen:
      return "no drift seen";
  }
  return "?";
}

Drift FitDrift(const std::vector<DriftPoint>& points, int step) {
  Drift drift;
  drift.step = step;
  std::vector<SlitLine> lines;
  std::vector<int> slits;
  for (int s = 0; s < kSlitCount; ++s) {
    lines.push_back(FitSlit(points, s));
    drift.slits[s] = lines.back().drift;
    // Only slits whose rate was set enter the joint test; `slits` keeps their indices in order.
    if (drift.slits[s].rate) slits.push_back(s);
  }
  const std::size_t n = slits.size();
  std::vector<double> rates(n), covariance(n * n, 0.0);
  for (std::size_t a = 0; a < n; ++a) {
    const SlitLine& la = lines[slits[a]];
    rates[a] = *drift.slits[slits[a]].rate;
    drift.lineChi2 += *drift.slits[slits[a]].fitChi2;
    drift.lineDof += drift.slits[slits[a]].fitDof;
    for (std::size_t b = 0; b < n; ++b) {
      const SlitLine& lb = lines[slits[b]];
      for (std::size_t i = 0; i < points.size(); ++i) {
        const double ha = la.h[i], hb = lb.h[i];
        if (ha == 0 || hb == 0) continue;
        const auto& c = points[i].covariance[slits[a]][slits[b]];
        // cov(rate_a, rate_b) = sum h_a h_b cov_ab, widened by the geometric mean of the two
        // scales; for a = b with scale 1 this is 1 / s again. A missing covariance adds nothing.
        if (c) covariance[a * n + b] += ha * hb * *c * std::sqrt(la.scale * lb.scale);
      }
    }
  }
  if (n > 0) {
    const ChiSquare test = ChiSquareOf(rates, covariance);
    drift.chi2 = test.value;
    drift.dof = test.dof;
    if (test.dof > 0) drift.pValue = ChiSquareSurvival(test.value, test.dof);
  }
  // pValue stays unset when no slit gave a rate or the test had no degrees of freedom.
  if (!drift.pValue) {
    drift.verdict = Format(
        "Whether the wavelength scale drifts cannot be told: no slit has %d tests with an "
        "uncertainty on two dates or more.",
        kDriftTests);
    return drift;
  }
  drift.significant = *drift.pValue < kSignificanceLevel;
  // The misfit summed over the slits decides below whether to look for a jump or an outlier.
  if (drift.lineDof > 0) drift.lineP = ChiSquareSurvival(drift.lineChi2, drift.lineDof);
  const std::string lineText =
      drift.lineP ? TestText(drift.lineChi2, drift.lineDof, *drift.lineP) : std::string();

  // Where the lines do not fit: the step or the test that explains them best.
  if (drift.lineP && *drift.lineP < kSignificanceLevel) {
    std::optional<Explanation> best;
    // k stops one short of the last test, so there is always a test after the step; the step found
    // with the least misfit wins. For example, jumpAfter 2 puts the step between tests 2 and 3.
    for (std::size_t k = 0; k + 1 < points.size(); ++k) {
      const Explanation e = JumpAfter(points, slits, k);
      if (e.Found() && (!best || e.misfit < best->misfit)) {
        best = e;
        drift.jumpAfter = k;
      }
    }
    std::optional<Explanation> bestOutlier;
    std::optional<std::size_t> outlier;
    for (std::size_t k = 0; k < points.size(); ++k) {
      const Explanation e = Outlier(points, slits, k);
      if (e.Found() && (!bestOutlier || e.misfit < bestOutlier->misfit)) {
        bestOutlier = e;
        outlier = k;
      }
    }
    // The better fit of the two; the step, with fewer terms, when they fit alike.
    if (bestOutlier && (!best || ChiSquareSurvival(bestOutlier->misfit, bestOutlier->misfitDof) >
                                     ChiSquareSurvival(best->misfit, best->misfitDof))) {
      best = bestOutlier;
      drift.jumpAfter.reset();
      drift.outlier = outlier;
    }
    if (best) {
      drift.explanationChi2 = best->chi2;
      drift.explanationDof = best->dof;
      drift.explanationP = best->P();
      const std::string stepText = TestText(best->chi2, best->dof, best->P());
      if (drift.jumpAfter) {
        drift.kind = DriftKind::Jump;
        drift.verdict = "The wavelength scale jumps between " + points[*drift.jumpAfter].label +
                        " and " + points[*drift.jumpAfter + 1].label + " (the step: " + stepText +
                        "); a straight line does not fit the tests (" + lineText + ").";
      } else {
        drift.kind = DriftKind::OutlyingTest;
        drift.verdict = "Outlying test " + points[*drift.outlier].label +
                        ": it lies off the line of the others (" + stepText +
                        "); a straight line through all does not fit (" + lineText + ").";
      }
      return drift;
    }
  }
  // Reached when the lines fit, or when they misfit and nothing explains it; the joint rate test
  // alone then sets the kind.
  const std::string test = TestText(drift.chi2, drift.dof, *drift.pValue);
  const std::string widened =
      drift.lineP && *drift.lineP < kSignificanceLevel
          ? " The straight lines do not fit the tests (" + lineText +
                ") and no single step or test explains them: the rates' u are widened by "
                "sqrt(chi-square / degrees of freedom)."
          : std::string();
  drift.kind = drift.significant ? DriftKind::Drift : DriftKind::NoDriftSeen;
  drift.verdict = (drift.significant ? "The wavelength scale drifts (" : "No drift seen (") + test +
                  ")." + widened;
  return drift;
}

}  // namespace gc
