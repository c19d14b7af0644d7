#include "uncertainty/joint_covariance.h"

#include <algorithm>
#include <cmath>

#include "fit/least_squares.h"
#include "shell/format.h"
#include "uncertainty/joint_test.h"

namespace gc {

namespace {

constexpr double kWavelengthStep = 1e-3;  // Angstrom, for the transfer's slope
constexpr double kCorrectionStep = 1e-5;  // unit of the slit offsets
constexpr std::size_t kRobustMinimumLines = 8;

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

// The scans grouped by their lamp line (its nominal wavelength): per line the number of scans,
// the sum of their rows of the Jacobian (Z^T J) and the sum of their residuals (Z^T e).
struct LineGroups {
  std::vector<int> counts;
  std::vector<std::vector<double>> jacobianSums;
  std::vector<double> residualSums;
  std::vector<std::vector<int>> members;  // per line: its rows
};

LineGroups GroupByLine(const std::vector<LineRow>& rows, const DesignMatrix& jacobian,
                       const std::vector<double>& residuals) {
  LineGroups groups;
  std::vector<double> wavelengths;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    std::size_t g = 0;
    while (g < wavelengths.size() && std::fabs(wavelengths[g] - rows[i].wavelength) > 1e-6) ++g;
    if (g == wavelengths.size()) {
      wavelengths.push_back(rows[i].wavelength);
      groups.counts.push_back(0);
      groups.jacobianSums.emplace_back(jacobian.cols, 0.0);
      groups.residualSums.push_back(0.0);
      groups.members.emplace_back();
    }
    ++groups.counts[g];
    groups.members[g].push_back(static_cast<int>(i));
    for (int j = 0; j < jacobian.cols; ++j)
      groups.jacobianSums[g][j] += jacobian(static_cast<int>(i), j);
    groups.residualSums[g] += residuals[i];
  }
  return groups;
}

struct VarianceComponents {
  double within = 0;   // sigma^2, in the residuals' unit squared
  double between = 0;  // tau^2
  // The lines' share of the residuals: (tr W)^2 / |W|^2, the effective number of independent
  // line sums the fit leaves, and so about the degrees of freedom of tau^2.
  double betweenDof = 0;
};

// Method of moments on two quadratic forms of the residuals e = M y (M = I - J N J^T, N the
// pseudo-inverse of J^T J, tr M = n - rank = dof): q1 = e^T e, and q2 = the sum over lines of
// (sum of the line's residuals)^2 - e^T e, the products of residuals of one line on different
// slits. With V = sigma^2 I + tau^2 Z Z^T and W = Z^T M Z (lines x lines):
//   E q1 = sigma^2 tr M + tau^2 tr W,   E q2 = sigma^2 (tr W - tr M) + tau^2 (|W|^2 - tr W).
// A negative tau^2 means the lines share nothing beyond chance: then tau^2 = 0 and
// sigma^2 = q1 / tr M, the usual residual variance. With few lines the split rests on a handful
// of line sums and can put everything into tau^2; sigma^2 is then held at no less than the usual
// residual variance divided by the number of lines, so that no direction of the covariance
// rests on a component estimated as nothing.
VarianceComponents EstimateComponents(const LineGroups& groups, const std::vector<double>& normal,
                                      double q1, int dof) {
  const std::size_t lines = groups.counts.size();
  const std::size_t p = lines == 0 ? 0 : groups.jacobianSums[0].size();
  double traceW = 0, squaresW = 0, q2 = -q1;
  for (std::size_t g = 0; g < lines; ++g) {
    q2 += groups.residualSums[g] * groups.residualSums[g];
    for (std::size_t h = 0; h < lines; ++h) {
      double projected = 0;  // (Z^T J N J^T Z)_gh
      for (std::size_t i = 0; i < p; ++i)
        for (std::size_t j = 0; j < p; ++j)
          projected += groups.jacobianSums[g][i] * normal[i * p + j] * groups.jacobianSums[h][j];
      const double w = (g == h ? groups.counts[g] : 0) - projected;
      squaresW += w * w;
      if (g == h) traceW += w;
    }
  }
  const VarianceComponents plain{q1 / dof, 0.0, 0.0};
  const double a11 = dof, a12 = traceW, a21 = traceW - dof, a22 = squaresW - traceW;
  const double determinant = a11 * a22 - a12 * a21;
  if (!(std::fabs(determinant) > 1e-9 * std::fabs(a11 * a22)) || !std::isfinite(determinant))
    return plain;
  VarianceComponents c{(q1 * a22 - a12 * q2) / determinant, (a11 * q2 - a21 * q1) / determinant,
                       squaresW > 0 ? traceW * traceW / squaresW : 0.0};
  if (!(c.between > 0)) return plain;
  const double floor = plain.within / static_cast<double>(std::max<std::size_t>(lines, 1));
  if (c.within < floor) {
    // The floor's share of q1 leaves the rest to the lines: q1 = sigma^2 tr M + tau^2 tr W.
    c.within = floor;
    c.between = std::max(0.0, (q1 - floor * dof) / a12);
  }
  return c;
}

// The parameters' covariance in Angstrom^2 for the Jacobian in the fit's units (J_A = 1000 J):
// (sigma^2 N + tau^2 N (Z^T J)^T (Z^T J) N) / 1e6.
std::vector<double> ParameterCovariance(const LineGroups& groups, const std::vector<double>& normal,
                                        const VarianceComponents& c, int parameters) {
  const std::size_t p = parameters;
  std::vector<double> covariance(p * p);
  for (std::size_t k = 0; k < p * p; ++k) covariance[k] = c.within * normal[k] / 1e6;
  if (c.between <= 0) return covariance;
  for (std::size_t g = 0; g < groups.counts.size(); ++g) {
    std::vector<double> row(p, 0.0);  // N (Z^T J)_g^T
    for (std::size_t i = 0; i < p; ++i)
      for (std::size_t j = 0; j < p; ++j) row[i] += normal[i * p + j] * groups.jacobianSums[g][j];
    for (std::size_t i = 0; i < p; ++i)
      for (std::size_t j = 0; j < p; ++j)
        covariance[i * p + j] += c.between * row[i] * row[j] / 1e6;
  }
  return covariance;
}

// Solves the small system a x = b (n x n, row by row) by Gauss-Jordan elimination with partial
// pivoting; false when a is singular.
bool SolveSmall(std::vector<double> a, std::vector<double>& b) {
  const std::size_t n = b.size();
  for (std::size_t col = 0; col < n; ++col) {
    std::size_t pivot = col;
    for (std::size_t r = col + 1; r < n; ++r)
      if (std::fabs(a[r * n + col]) > std::fabs(a[pivot * n + col])) pivot = r;
    if (!(std::fabs(a[pivot * n + col]) > 1e-9)) return false;
    if (pivot != col) {
      for (std::size_t c = 0; c < n; ++c) std::swap(a[col * n + c], a[pivot * n + c]);
      std::swap(b[col], b[pivot]);
    }
    for (std::size_t r = 0; r < n; ++r) {
      if (r == col) continue;
      const double f = a[r * n + col] / a[col * n + col];
      for (std::size_t c = col; c < n; ++c) a[r * n + c] -= f * a[col * n + c];
      b[r] -= f * b[col];
    }
  }
  for (std::size_t r = 0; r < n; ++r) b[r] /= a[r * n + r];
  return true;
}

// The cluster-robust covariance with the lamp lines as clusters, in Angstrom^2, in the form that
// leaves each line out (the jackknife's): (G - 1) / G N (sum over lines of s_g s_g^T) N / 1e6
// with s_g = J_g^T (I - H_gg)^-1 e_g, H_gg the line's block of the hat matrix J N J^T. It asks
// nothing of how a line's errors are distributed, at the price of noise with few lines. Empty
// when a line alone determines a parameter.
std::vector<double> ClusterRobustCovariance(const LineGroups& groups, const DesignMatrix& jacobian,
                                            const std::vector<double>& residuals,
                                            const std::vector<double>& normal) {
  const std::size_t p = jacobian.cols, lines = groups.members.size();
  if (lines < 2) return {};
  std::vector<double> covariance(p * p, 0.0);
  const double factor = (static_cast<double>(lines) - 1) / lines / 1e6;
  for (const std::vector<int>& rows : groups.members) {
    const std::size_t k = rows.size();
    std::vector<double> block(k * k), e(k);
    for (std::size_t a = 0; a < k; ++a) {
      e[a] = residuals[rows[a]];
      for (std::size_t b = 0; b < k; ++b) {
        double h = 0;
        for (std::size_t i = 0; i < p; ++i)
          for (std::size_t j = 0; j < p; ++j)
            h += jacobian(rows[a], i) * normal[i * p + j] * jacobian(rows[b], j);
        block[a * k + b] = (a == b ? 1.0 : 0.0) - h;
      }
    }
    if (!SolveSmall(block, e)) return {};
    std::vector<double> score(p, 0.0), row(p, 0.0);
    for (std::size_t a = 0; a < k; ++a)
      for (std::size_t j = 0; j < p; ++j) score[j] += jacobian(rows[a], j) * e[a];
    for (std::size_t i = 0; i < p; ++i)
      for (std::size_t j = 0; j < p; ++j) row[i] += normal[i * p + j] * score[j];
    for (std::size_t i = 0; i < p; ++i)
      for (std::size_t j = 0; j < p; ++j) covariance[i * p + j] += factor * row[i] * row[j];
  }
  return covariance;
}

SlitMatrix SlitCovarianceAt(const JointState& state, const std::vector<int>& columns,
                            const std::vector<double>& parameterCovariance, double step) {
  const int parameters = static_cast<int>(columns.size());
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
          v += g[s][i] * parameterCovariance[std::size_t(i) * parameters + j] * g[t][j];
      c[s][t] = v;
    }
  return c;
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
  std::vector<double> residuals(n);
  double sum = 0;
  for (int i = 0; i < n; ++i) {
    const LineRow& r = rows[i];
    const std::vector<double> g = Gradient(state, r.slit, r.centre);
    for (int j = 0; j < parameters; ++j) jacobian(i, j) = g[columns[j]] / 1000.0;
    const double model = state.OnSlit(state.ReferenceWavelength(r.centre), r.slit, state.p[r.slit]);
    residuals[i] = r.wavelength - model;
    sum += residuals[i] * residuals[i];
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
  if (!std::isfinite(sum / result.dof)) {
    result.unavailable = "n/a: the joint fit's residuals are not finite";
    return result;
  }
  const std::vector<double>& normal = solver.normalInverse();
  const LineGroups groups = GroupByLine(rows, jacobian, residuals);
  const VarianceComponents components = EstimateComponents(groups, normal, sum, result.dof);
  result.residualVariance = components.within;
  result.betweenLineVariance = components.between;
  // Covariance of the parameters in Angstrom, with J_A = 1000 J:
  // (J_A^T J_A)^+ J_A^T V J_A (J_A^T J_A)^+ = (sigma^2 N + tau^2 N (Z^T J)^T (Z^T J) N) / 1e6.
  std::vector<double> parameterCovariance =
      ParameterCovariance(groups, normal, components, parameters);

  // The model's figure rests on normal errors of equal size within and between lines; real
  // lamp lines differ more than that (a blend, a weak line). Where the cluster-robust figure at
  // the first step is larger for most slits, the covariance is scaled up by the median of the
  // slits' variance ratios: one factor, so the correlations stay those of the model. With fewer
  // than kRobustMinimumLines lines the cluster-robust figure is too noisy to correct anything
  // (its relative spread is about sqrt(2 / (lines - 1))) and the model's figure stands.
  const SlitMatrix model = SlitCovarianceAt(state, columns, parameterCovariance, steps.at(0));
  const std::vector<double> clustered =
      groups.members.size() >= kRobustMinimumLines
          ? ClusterRobustCovariance(groups, jacobian, residuals, normal)
          : std::vector<double>{};
  std::vector<double> ratios;
  if (!clustered.empty() && groups.members.size() >= kRobustMinimumLines) {
    const SlitMatrix robust = SlitCovarianceAt(state, columns, clustered, steps.at(0));
    for (int s = 0; s < kSlitCount; ++s)
      if (result.determined[s] && model[s][s] > 0) ratios.push_back(robust[s][s] / model[s][s]);
  }
  if (!ratios.empty()) {
    std::sort(ratios.begin(), ratios.end());
    const std::size_t k = ratios.size();
    const double median = k % 2 ? ratios[k / 2] : 0.5 * (ratios[k / 2 - 1] + ratios[k / 2]);
    result.robustScale = std::max(1.0, median);
    for (double& v : parameterCovariance) v *= result.robustScale;
  }

  // Satterthwaite over the two components, each slit's variance at the first step summed.
  result.effectiveDof = result.dof;
  if (components.between > 0) {
    const VarianceComponents withinOnly{components.within, 0.0, 0.0};
    const SlitMatrix within = SlitCovarianceAt(
        state, columns, ParameterCovariance(groups, normal, withinOnly, parameters), steps.at(0));
    double a = 0, total = 0;
    for (int s = 0; s < kSlitCount; ++s) {
      a += within[s][s];
      total += model[s][s];
    }
    const double betweenDof = std::max(1.0, components.betweenDof);
    result.effectiveDof = SatterthwaiteDof({a, std::max(0.0, total - a)},
                                           {std::max(1.0, result.dof - betweenDof), betweenDof});
  }
  if (result.robustScale > 1)
    result.effectiveDof =
        std::min(result.effectiveDof, static_cast<double>(groups.members.size()) - 1);
  for (double step : steps)
    result.covariance.push_back(SlitCovarianceAt(state, columns, parameterCovariance, step));
  return result;
}

}  // namespace gc
