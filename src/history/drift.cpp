#include "history/drift.h"

#include <cmath>

#include "shell/format.h"
#include "uncertainty/chi_square.h"

namespace gc {

namespace {

// A slit's weighted straight line: the coefficients h_i of its rate, per test (0 for a test
// left out), and the figures of the slit.
struct SlitLine {
  std::vector<double> h;
  SlitDrift drift;
};

SlitLine FitSlit(const std::vector<DriftPoint>& points, int slit) {
  SlitLine line;
  line.h.assign(points.size(), 0.0);
  std::vector<double> w(points.size(), 0.0);
  double sw = 0, swt = 0, swx = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const auto& variance = points[i].covariance[slit][slit];
    if (!variance || !(*variance > 0) || !std::isfinite(*variance)) continue;
    w[i] = 1.0 / *variance;
    sw += w[i];
    swt += w[i] * points[i].year;
    swx += w[i] * points[i].wavelength[slit];
    ++line.drift.tests;
  }
  if (line.drift.tests < 3) return line;
  const double meanYear = swt / sw, mean = swx / sw;
  double s = 0;
  for (std::size_t i = 0; i < points.size(); ++i)
    s += w[i] * (points[i].year - meanYear) * (points[i].year - meanYear);
  if (!(s > 1e-12 * sw)) return line;  // every test on one date: no slope
  double rate = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    line.h[i] = w[i] * (points[i].year - meanYear) / s;
    rate += line.h[i] * points[i].wavelength[slit];
  }
  double chi2 = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const double r = points[i].wavelength[slit] - mean - rate * (points[i].year - meanYear);
    chi2 += w[i] * r * r;
  }
  line.drift.rate = rate;
  line.drift.u = std::sqrt(1.0 / s);  // sum_i h_i^2 var_i
  line.drift.z = rate / *line.drift.u;
  line.drift.fitChi2 = chi2;
  line.drift.fitDof = line.drift.tests - 2;
  return line;
}

std::string PText(double p) {
  return p < 0.001 ? std::string("p < 0.001") : Format("p = %.3f", p);
}

}  // namespace

Drift FitDrift(const std::vector<DriftPoint>& points, int step) {
  Drift drift;
  drift.step = step;
  std::vector<SlitLine> lines;
  std::vector<int> slits;
  for (int s = 0; s < kSlitCount; ++s) {
    lines.push_back(FitSlit(points, s));
    drift.slits[s] = lines.back().drift;
    if (drift.slits[s].rate) slits.push_back(s);
  }
  const std::size_t n = slits.size();
  std::vector<double> rates(n), covariance(n * n, 0.0);
  for (std::size_t a = 0; a < n; ++a) {
    rates[a] = *drift.slits[slits[a]].rate;
    for (std::size_t b = 0; b < n; ++b)
      for (std::size_t i = 0; i < points.size(); ++i) {
        const double ha = lines[slits[a]].h[i], hb = lines[slits[b]].h[i];
        if (ha == 0 || hb == 0) continue;
        const auto& c = points[i].covariance[slits[a]][slits[b]];
        if (c) covariance[a * n + b] += ha * hb * *c;
      }
  }
  if (n > 0) {
    const ChiSquare test = ChiSquareOf(rates, covariance);
    drift.chi2 = test.value;
    drift.dof = test.dof;
    if (test.dof > 0) drift.pValue = ChiSquareSurvival(test.value, test.dof);
  }
  if (!drift.pValue) {
    drift.verdict =
        "Whether the wavelength scale drifts cannot be told: no slit has three tests with an "
        "uncertainty on two dates or more.";
    return drift;
  }
  drift.significant = *drift.pValue < kSignificanceLevel;
  drift.verdict =
      Format("The wavelength scale %s (chi-square %.1f with %d degrees of freedom, %s).",
             drift.significant ? "drifts significantly" : "does not drift significantly",
             drift.chi2, drift.dof, PText(*drift.pValue).c_str());
  return drift;
}

}  // namespace gc
