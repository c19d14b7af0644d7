#include "fit/grating_model.h"

#include <algorithm>
#include <cmath>

#include "fit/least_squares.h"
#include "shell/format.h"

namespace gc {

namespace {

[[noreturn]] void OutOfRange(double lambda, int fromSlit, int toSlit, const char* why) {
  throw Error(
      ErrorKind::GratingModel,
      Format(
          "The wavelength %.3f A carried from slit %d to slit %d lies outside the grating model's "
          "range (%s).",
          lambda, fromSlit, toSlit, why));
}

// asin that refuses an argument outside -1..1 instead of returning not-a-number.
bool CheckedAsin(double x, double& result) {
  if (!(x >= -1.0 && x <= 1.0)) return false;
  result = std::asin(x);
  return true;
}

}  // namespace

double GratingAngleOffset() {
  static const double phi = 2.0 * std::asin(kGratingA / kGratingR);
  return phi;
}

double SlitAngle(int slit, double correction) {
  return 2.0 * std::asin((kGratingB - kGratingA + kSlitOffsets.at(slit) + correction) / kGratingR);
}

double WavelengthAtGratingAngle(double t, double theta) {
  return (std::sin(t - GratingAngleOffset()) + std::sin(t + theta)) * (1.0 / kGrooveDensity) * 1e7;
}

namespace {

// What a transfer needs of one slit with its correction: the slit's angle and the terms of the
// grating equation that depend on it alone. The joint fit carries thousands of lines between
// the same six slits in a pass, so it works these out once per pass.
struct SlitGeometry {
  bool valid = false;  // false when the correction puts the slit outside the grating's reach
  double theta = 0;
  double sinIncidence = 0;    // sin(phi + theta)
  double cosHalfSum = 0;      // cos((theta + phi) / 2)
  double halfDifference = 0;  // (theta - phi) / 2
};

SlitGeometry Geometry(int slit, double correction) {
  SlitGeometry g;
  const double phi = GratingAngleOffset();
  if (!CheckedAsin((kGratingB - kGratingA + kSlitOffsets.at(slit) + correction) / kGratingR,
                   g.theta))
    return g;
  g.theta *= 2.0;
  g.valid = true;
  g.sinIncidence = std::sin(phi + g.theta);
  g.cosHalfSum = std::cos((g.theta + phi) / 2.0);
  g.halfDifference = (g.theta - phi) / 2.0;
  return g;
}

double Transfer(double lambda, int fromSlit, int toSlit, const SlitGeometry& from,
                const SlitGeometry& to) {
  if (!from.valid || !to.valid) OutOfRange(lambda, fromSlit, toSlit, "slit correction too large");
  const double phi = GratingAngleOffset();
  // The grating angle t at which lambda is centred on the first slit solves the grating equation
  //   sin(t - phi) + sin(t + thetaFrom) = G lambda 1e-7.
  // By sin a + sin b = 2 sin((a + b) / 2) cos((a - b) / 2) the left side is
  //   2 cos((thetaFrom + phi) / 2) sin(t + (thetaFrom - phi) / 2),
  // so the root is found in closed form. It is the root to which the fixed-point iteration
  // t <- phi + asin(G lambda 1e-7 - sin(t + thetaFrom)), started at t = phi, converges (the
  // incidence angle t - phi stays within -90..90 degrees); the iteration took 40 to 80 passes
  // of an arcsine and a sine for every transfer. Its first pass must have an arcsine to take.
  const double k = kGrooveDensity * (lambda * 1e-7);
  const double firstPass = k - from.sinIncidence;
  if (!(firstPass >= -1.0 && firstPass <= 1.0))
    OutOfRange(lambda, fromSlit, toSlit, "no grating angle gives it");
  double centred = 0;
  if (!CheckedAsin(k / (2.0 * from.cosHalfSum), centred))
    OutOfRange(lambda, fromSlit, toSlit, "no grating angle gives it");
  const double t = centred - from.halfDifference;
  // The iteration converges only where its map contracts, |cos(t + thetaFrom) / cos(t - phi)| < 1;
  // elsewhere it never settles, and neither does the model.
  if (!(std::fabs(std::cos(t + from.theta)) < std::fabs(std::cos(t - phi))))
    OutOfRange(lambda, fromSlit, toSlit, "the grating angle does not converge");
  return WavelengthAtGratingAngle(t, to.theta);
}

}  // namespace

double TransferWavelength(double lambda, int fromSlit, int toSlit, double pFrom, double pTo) {
  return Transfer(lambda, fromSlit, toSlit, Geometry(fromSlit, pFrom), Geometry(toSlit, pTo));
}

std::vector<LineRow> JointFitRows(const std::vector<LineRow>& rows) {
  std::array<int, kSlitCount> lines{};
  for (const LineRow& r : rows)
    if (r.slit >= 0 && r.slit < kSlitCount) ++lines[r.slit];
  std::vector<LineRow> kept;
  for (const LineRow& r : rows)
    if (r.slit < 0 || r.slit >= kSlitCount || lines[r.slit] >= kMinJointSlitLines)
      kept.push_back(r);
  return kept;
}

JointFitResult JointDispersionFit(const std::vector<LineRow>& rows, int degree, int iterations) {
  if (rows.empty())
    throw Error(ErrorKind::Matrix, "The joint dispersion fit has no selected lines.");
  if (degree < 0 || degree > kMaxJointDegree)
    throw Error(ErrorKind::Matrix,
                Format("The joint dispersion fit cannot fit a polynomial of degree %d.", degree));
  if (iterations < 1)
    throw Error(ErrorKind::Matrix,
                Format("The joint dispersion fit needs at least one pass, not %d.", iterations));
  for (const LineRow& r : rows)
    if (r.slit < 0 || r.slit >= kSlitCount)
      throw Error(ErrorKind::Matrix,
                  Format("The joint dispersion fit got a line of slit %d.", r.slit));
  const int n = static_cast<int>(rows.size());
  const int terms = degree + 1;

  // Steps normalised around the middle of their range, so that the columns of the design
  // matrix have comparable sizes.
  const auto [lo, hi] =
      std::minmax_element(rows.begin(), rows.end(),
                          [](const LineRow& a, const LineRow& b) { return a.centre < b.centre; });
  const double mid = (hi->centre + lo->centre) / 2.0;
  DesignMatrix design(n, terms);
  for (int i = 0; i < n; ++i) {
    const double u = (rows[i].centre - mid) / 10000.0;
    design(i, 0) = 1.0;
    for (int j = 1; j < terms; ++j) design(i, j) = design(i, j - 1) * u;
  }
  const LeastSquaresSolver solver(design);  // the design does not change during the fit

  JointFitResult result;
  result.degree = degree;
  auto& p = result.offsetCorrections;
  p.fill(0.0);

  std::vector<double> y(n), fitted(n);
  for (int s = 0; s < kSlitCount; ++s) {
    std::vector<double> a;
    for (int pass = 0; pass < iterations; ++pass) {
      std::array<SlitGeometry, kSlitCount> geometry;
      for (int k = 0; k < kSlitCount; ++k) geometry[k] = Geometry(k, p[k]);
      // Every line carried to the target slit, in units of 1000 Angstrom.
      for (int i = 0; i < n; ++i)
        y[i] = Transfer(rows[i].wavelength, rows[i].slit, s, geometry[rows[i].slit], geometry[s]) /
               1000.0;
      a = solver.Solve(y);

      // The fitted wavelengths carried back to each line's own slit; the mean residual per slit
      // moves that slit's correction towards the target slit's.
      std::array<double, kSlitCount> sum{};
      std::array<int, kSlitCount> count{};
      for (int i = 0; i < n; ++i) {
        double f = 0;
        for (int j = 0; j < terms; ++j) f += design(i, j) * a[j];
        fitted[i] = 1000.0 * f;
        const double z = Transfer(fitted[i], s, rows[i].slit, geometry[s], geometry[rows[i].slit]) -
                         rows[i].wavelength;
        sum[rows[i].slit] += z;
        ++count[rows[i].slit];
      }
      std::array<double, kSlitCount> q{};
      for (int k = 0; k < kSlitCount; ++k) q[k] = count[k] ? -sum[k] / count[k] : 0.0;
      for (int k = 0; k < kSlitCount; ++k) p[k] += q[k] / 10.0;
      for (int k = 0; k < kSlitCount; ++k) p[k] -= 0.1 * q[s];
    }

    // From the normalised step back to the step x: expand sum a_j ((x - mid) / 10000)^j.
    static constexpr double kFactorial[] = {1, 1, 2, 6, 24, 120};
    const double shift = -mid / 10000.0;
    for (int i = 0; i <= degree; ++i) {
      double c = 0;
      for (int j = i; j <= degree; ++j)
        c += a[j] * (kFactorial[j] / (kFactorial[i] * kFactorial[j - i])) * std::pow(shift, j - i) /
             std::pow(10000.0, i);
      result.coefficients[s][i] = 1000.0 * c;
    }
  }
  return result;
}

void StoreJointFit(SlitPolynomials& p, const JointFitResult& result) {
  for (int s = 0; s < kSlitCount; ++s) {
    for (int i = 0; i < 4; ++i) {
      p.dispersion[s][i] = i <= result.degree ? result.coefficients[s][i] : 0.0;
      p.derivedQuadratic[s][i] = p.dispersion[s][i];
    }
    // The derived set is the economised quadratic alone, as the dispersion-constants file
    // carries it.
    p.derivedQuadratic[s][3] = 0.0;
    DeriveQuadratic(p, s);
  }
}

}  // namespace gc
