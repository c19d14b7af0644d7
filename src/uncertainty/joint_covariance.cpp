#include "uncertainty/joint_covariance.h"

#include <algorithm>
#include <cmath>

#include "fit/least_squares.h"
#include "shell/format.h"

namespace gc {

namespace {

constexpr double kWavelengthStep = 1e-3;  // Angstrom, for the transfer's slope
constexpr double kCorrectionStep = 1e-5;  // unit of the slit offsets

// The fitted state as the covariance sees it: the reference cubic in the fit's own scaled step
// u = (x - mid) / 10000, in units of 1000 Angstrom, and the six corrections.
struct JointState {
  int reference;
  double mid;
  std::array<double, 4> a;
  std::array<double, kSlitCount> p;

  double ReferenceWavelength(double step) const {
    const double u = (step - mid) / 10000.0;
    return 1000.0 * (a[0] + u * (a[1] + u * (a[2] + u * a[3])));
  }
  // The wavelength that reaches `slit` when the reference slit sees `lambda`.
  double OnSlit(double lambda, int slit, double pSlit) const {
    if (slit == reference) return lambda;
    return TransferWavelength(lambda, reference, slit, p[reference], pSlit);
  }
};

// The row of d(wavelength on `slit` at `step`)/d(parameters), in Angstrom per parameter: the
// four cubic coefficients, then the corrections of the slits other than the reference.
std::vector<double> Gradient(const JointState& s, int slit, double step) {
  std::vector<double> g(4 + kSlitCount - 1, 0.0);
  const double lambda = s.ReferenceWavelength(step);
  double slope = 1.0;
  if (slit != s.reference)
    slope = (s.OnSlit(lambda + kWavelengthStep, slit, s.p[slit]) -
             s.OnSlit(lambda - kWavelengthStep, slit, s.p[slit])) /
            (2 * kWavelengthStep);
  const double u = (step - s.mid) / 10000.0;
  double power = 1000.0;
  for (int j = 0; j < 4; ++j, power *= u) g[j] = slope * power;
  if (slit != s.reference) {
    const int column = 4 + (slit < s.reference ? slit : slit - 1);
    g[column] = (s.OnSlit(lambda, slit, s.p[slit] + kCorrectionStep) -
                 s.OnSlit(lambda, slit, s.p[slit] - kCorrectionStep)) /
                (2 * kCorrectionStep);
  }
  return g;
}

// From coefficients of the step x to those of u = (x - mid) / 10000, divided by 1000.
std::array<double, 4> ScaledCubic(const std::array<double, 4>& c, double mid) {
  static constexpr double kBinomial[4][4] = {
      {1, 0, 0, 0}, {1, 1, 0, 0}, {1, 2, 1, 0}, {1, 3, 3, 1}};
  std::array<double, 4> a{};
  for (int j = 0; j < 4; ++j)
    for (int i = j; i < 4; ++i)
      a[j] += c[i] * kBinomial[i][j] * std::pow(mid, i - j) * std::pow(10000.0, j) / 1000.0;
  return a;
}

}  // namespace

JointCovariance JointWavelengthCovariance(
    const std::vector<LineRow>& rows, const std::array<std::array<double, 4>, kSlitCount>& cubics,
    const std::array<double, kSlitCount>& corrections, const std::vector<double>& steps) {
  JointCovariance result;
  result.points = static_cast<int>(rows.size());
  for (const LineRow& r : rows) result.determined.at(r.slit) = true;
  // The last slit with lines of its own: the fit solves it last, so its cubic belongs to the
  // corrections as they stand.
  for (int s = kSlitCount - 1; s >= 0 && result.referenceSlit < 0; --s)
    if (result.determined[s]) result.referenceSlit = s;
  if (result.referenceSlit < 0) {
    result.unavailable = "n/a: the joint fit has no lines";
    return result;
  }
  const auto [lo, hi] =
      std::minmax_element(rows.begin(), rows.end(),
                          [](const LineRow& a, const LineRow& b) { return a.centre < b.centre; });
  JointState state{result.referenceSlit, (hi->centre + lo->centre) / 2.0,
                   ScaledCubic(cubics[result.referenceSlit], (hi->centre + lo->centre) / 2.0),
                   corrections};

  // The cubic's four coefficients and the corrections of the other slits with lines; the
  // correction of a slit without lines moves no line and is left out.
  std::vector<int> columns{0, 1, 2, 3};
  for (int s = 0; s < kSlitCount; ++s)
    if (s != state.reference && result.determined[s])
      columns.push_back(4 + (s < state.reference ? s : s - 1));
  const int parameters = static_cast<int>(columns.size());
  const int n = result.points;
  if (n <= parameters) {
    result.unavailable = Format("n/a: %d lines for %d parameters of the joint fit", n, parameters);
    return result;
  }

  // The Jacobian in the fit's units (1000 Angstrom), where the decomposition's cut applies.
  DesignMatrix jacobian(n, parameters);
  double sum = 0;
  for (int i = 0; i < n; ++i) {
    const LineRow& r = rows[i];
    const std::vector<double> g = Gradient(state, r.slit, r.centre);
    for (int j = 0; j < parameters; ++j) jacobian(i, j) = g[columns[j]] / 1000.0;
    const double model = state.OnSlit(state.ReferenceWavelength(r.centre), r.slit, state.p[r.slit]);
    sum += (r.wavelength - model) * (r.wavelength - model);
  }
  const LeastSquaresSolver solver(jacobian);
  result.parameters = solver.rank();
  result.dof = n - result.parameters;
  if (result.parameters < parameters) {
    result.unavailable =
        Format("n/a: singular joint system, the lines determine %d of %d parameters",
               result.parameters, parameters);
    return result;
  }
  result.residualVariance = sum / result.dof;
  if (!std::isfinite(result.residualVariance)) {
    result.unavailable = "n/a: the joint fit's residuals are not finite";
    return result;
  }
  // Covariance of the parameters in Angstrom: sigma^2 (J_A^T J_A)^+ with J_A = 1000 J.
  const std::vector<double>& normal = solver.normalInverse();
  const double scale = result.residualVariance / 1e6;

  for (double step : steps) {
    std::array<std::vector<double>, kSlitCount> g;
    for (int s = 0; s < kSlitCount; ++s) {
      const std::vector<double> full = Gradient(state, s, step);
      for (int column : columns) g[s].push_back(full[column]);
    }
    SlitMatrix c{};
    for (int s = 0; s < kSlitCount; ++s)
      for (int t = 0; t < kSlitCount; ++t) {
        double v = 0;
        for (int i = 0; i < parameters; ++i)
          for (int j = 0; j < parameters; ++j)
            v += g[s][i] * normal[std::size_t(i) * parameters + j] * g[t][j];
        c[s][t] = scale * v;
      }
    result.covariance.push_back(c);
  }
  return result;
}

}  // namespace gc
