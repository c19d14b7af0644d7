#include "scan/line_centre.h"

#include <cmath>

namespace gc {

NormalVector SolveNormalEquations(int n, NormalMatrix A, NormalVector b) {
  // Eliminate unknown m from equations 1..m-1, last unknown first, so that equation k keeps
  // only unknowns 1..k.
  for (int m = n; m >= 2; --m) {
    for (int j = 1; j <= m - 1; ++j) {
      const double factor = A[j][m] / A[m][m];
      for (int u = 1; u <= n; ++u) A[j][u] -= factor * A[m][u];
      b[j] -= factor * b[m];
    }
  }
  NormalVector p{};
  for (int k = 1; k <= n; ++k) {
    double sum = b[k];
    for (int u = 1; u < k; ++u) sum -= A[k][u] * p[u];
    p[k] = sum / A[k][k];
  }
  return p;
}

namespace {

// Sums of one flank for its straight line counts = intercept + slope * step.
struct FlankSums {
  double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
  void Add(double x, double y) {
    n += 1;
    sx += x;
    sy += y;
    sxx += x * x;
    sxy += x * y;
  }
  // Least-squares line; slope 1 and intercept 0 when the flank has fewer than two distinct steps.
  void Line(double& slope, double& intercept) const {
    const double d = sx * sx - n * sxx;
    if (d != 0) {
      slope = (sx * sy - n * sxy) / d;
      intercept = (sy - slope * sx) / n;
    } else {
      slope = 1;
      intercept = 0;
    }
  }
};

void AddToNormalEquations(NormalMatrix& A, NormalVector& b, const std::array<double, 4>& r,
                          double c) {
  for (int k = 1; k <= 3; ++k) {
    for (int u = 1; u <= 3; ++u) A[k][u] += r[k] * r[u];
    b[k] += c * r[k];
  }
}

void StoreFallback(LineScan& record) {
  record.fitSlope = -1.0f;
  record.fitHighIntercept = 1.0f;
  record.fitLowIntercept = 1.0f;
  record.centre = 1.0f;
  record.width = 1000.0f;
  record.apexStep = 1.0f;
}

}  // namespace

void FindLineCentre(const ScanRows& rows, LineScan& record) {
  // 1. Peak (kept as a whole number) and count-weighted centroid.
  // The peak is kept as a whole number (truncated toward zero), in a double so that no count
  // can overflow it.
  double peak = -100;
  int peakStep = 0;
  double sumSC = 0, sumC = 0;
  for (int i = 1; i <= rows.n; ++i) {
    const double c = rows.counts[i];
    if (c > peak) {
      peak = std::trunc(c);
      peakStep = rows.step[i];
    }
    sumSC += rows.step[i] * c;
    sumC += c;
  }
  // A scan of all-zero counts has no centroid; it gets the fallback step like the centre.
  record.centroid = sumC != 0 ? static_cast<float>(sumSC / sumC) : 1.0f;

  // 2.-4. Flank windows, separate lines and the joint normal equations in the same passes.
  const double low = 0.2 * peak, high = 0.8 * peak;
  FlankSums highFlank, lowFlank;
  NormalMatrix A{};
  NormalVector b{};
  // The high flank is gathered first, then the low flank; a window row at the peak step
  // belongs to both.
  for (int i = 1; i <= rows.n; ++i) {
    const double c = rows.counts[i];
    if (c < low || c > high || rows.step[i] < peakStep) continue;
    highFlank.Add(rows.step[i], c);
    AddToNormalEquations(A, b, {0, 0, -static_cast<double>(rows.step[i]), 1}, c);
  }
  for (int i = 1; i <= rows.n; ++i) {
    const double c = rows.counts[i];
    if (c < low || c > high || rows.step[i] > peakStep) continue;
    lowFlank.Add(rows.step[i], c);
    AddToNormalEquations(A, b, {0, 1, static_cast<double>(rows.step[i]), 0}, c);
  }
  double highSlope, highIntercept, lowSlope, lowIntercept;
  highFlank.Line(highSlope, highIntercept);
  lowFlank.Line(lowSlope, lowIntercept);
  record.highSlope = static_cast<float>(highSlope);
  record.highIntercept = static_cast<float>(highIntercept);
  record.lowSlope = static_cast<float>(lowSlope);
  record.lowIntercept = static_cast<float>(lowIntercept);

  // 5. Joint fit: low flank p1 + p2 s, high flank p3 - p2 s; the zero crossings give the base.
  if (highSlope != 0 && lowSlope != 0 && highIntercept != 0 && lowIntercept != 0) {
    const NormalVector p = SolveNormalEquations(3, A, b);
    const double xL = -p[1] / p[2];
    const double xH = p[3] / p[2];
    const double centre = (xL + xH) / 2;
    const double width = xH - xL;
    const double apex = (lowIntercept - highIntercept) / (highSlope - lowSlope);
    // A joint slope of zero or parallel flank lines give no finite crossing: reject the line
    // rather than store an undefined value.
    if (std::isfinite(centre) && std::isfinite(width) && std::isfinite(apex) &&
        std::isfinite(p[1]) && std::isfinite(p[2]) && std::isfinite(p[3])) {
      record.centre = static_cast<float>(centre);
      record.width = static_cast<float>(width);
      record.apexStep = static_cast<float>(apex);
      record.fitSlope = static_cast<float>(p[2]);
      record.fitLowIntercept = static_cast<float>(p[1]);
      record.fitHighIntercept = static_cast<float>(p[3]);
      return;
    }
  }
  StoreFallback(record);
}

}  // namespace gc
