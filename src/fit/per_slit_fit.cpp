/*
 * Fits each slit's checked lines with a polynomial in the scaled step u = 0.001 x, where x =
 * centre + StepCorrection. The fit is against wavelength (quadratic, or the joint cubic already
 * stored) or against line width (a straight line). For each slit it collects points from the grid,
 * builds a design matrix with rows 1, u, u^2, …, and solves it with SolveLeastSquares, except in
 * JointCubic mode, which takes its coefficients from m.polynomials.dispersion. The residuals go to
 * the slit memo, the grid box colours and the four residual series. The 1-based fitPoints arrays
 * and the memo's first line are what BuildResidualDisplay later reads back.
 */
#include "fit/per_slit_fit.h"

#include <cmath>
#include <string>
#include <vector>

#include "fit/grating_model.h"
#include "fit/least_squares.h"
#include "fit/slit_polynomials.h"
#include "shell/format.h"
#include "shell/line_grid.h"

namespace gc {

namespace {

// A wavelength residual this large marks the line's box red.
constexpr double kResidualLimit = 0.14;
// Line widths (Angstrom) at or beyond these limits mark the line's box red.
constexpr double kResolutionHigh = 12.0;
constexpr double kResolutionLow = 5.0;

struct FitPoint {
  int slot;
  double x;  // centre shifted by the step correction
  double u;  // scaled step 0.001 x
  double y;  // wavelength or resolution
  double centre;
};

// A message continued after a colon.
std::string Uncapitalised(std::string text) {
  // Adding 32 lowers only an ASCII capital; any other first character is kept.
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = static_cast<char>(text[0] + 32);
  return text;
}

std::array<Series*, 4> ResidualSeries(Model& m) {
  Controls& c = m.controls;
  return {&c.Chart1.Get(SeriesId::ResidualBySlit), &c.Chart2.Get(SeriesId::ResidualByLine),
          &c.Chart3.Get(SeriesId::ResidualByStep), &c.Chart4.Get(SeriesId::ResidualByWavelength)};
}

}  // namespace

void FitSlitPolynomials(Model& m, Operator& op, FitMode mode) {
  const bool wavelengthMode = mode != FitMode::Resolution;
  const int terms = mode == FitMode::Quadratic ? 3 : mode == FitMode::JointCubic ? 4 : 2;
  const auto series = ResidualSeries(m);
  // The Resolution pass keeps the charts, memos and box colours of the wavelength pass and adds to
  // them.
  if (wavelengthMode)
    for (Series* s : series) s->Clear();

  for (int slit = 0; slit < kSlitCount; ++slit) {
    Memo& memo = m.controls.SlitMemos[slit];
    if (wavelengthMode) memo.lines.clear();

    std::vector<FitPoint> points;
    for (int slot = 1; slot <= kUsedSlots; ++slot) {
      if (wavelengthMode) GridBox(m, slit, slot).colour = BoxColour::Face;
      const LineScan& scan = m.scanTable.at(slit, slot);
      // A cell whose scan is not in use is unchecked here, so the next line skips it.
      if (!scan.InUse()) SetGridChecked(m, slit, slot, false);
      if (!GridBox(m, slit, slot).checked) continue;
      // The cal step is read from its field at every point, as typed now.
      FitPoint pt;
      pt.slot = slot;
      pt.centre = scan.centre;
      pt.x = static_cast<double>(scan.centre) + StepCorrection(m);
      pt.u = 0.001 * pt.x;
      pt.y = wavelengthMode ? scan.wavelength : scan.resolution;
      points.push_back(pt);
      // k is the count after the push, so fitPoints is filled from index 1 to n.
      const int k = static_cast<int>(points.size());
      m.fitPoints.slot[slit][k] = slot;
      if (wavelengthMode) m.fitPoints.wavelength[slit][k] = pt.y;
    }

    const int n = static_cast<int>(points.size());
    // Without NewDsp, fewer than 3 lines skip the slit in every mode, but only the quadratic mode
    // warns; slit 0 never marks the run incomplete.
    if (n < 3 && !m.controls.NewDsp.checked) {
      if (mode == FitMode::Quadratic) {
        op.Warning(Format("A minimum of 3 lines needed for processing! Skiping slit#%d.", slit));
        if (slit >= 1) m.fitIncomplete = true;
      }
      continue;
    }
    // The joint fit gives a slit its offset from one line and its line width from two: a slit
    // with fewer is not fitted, and the other slits are.
    if (n < kMinJointSlitLines && m.controls.NewDsp.checked) {
      if (mode == FitMode::JointCubic) {
        op.Warning(Format(
            "Slit %d has %s: the cubic mode fits a slit from %d checked lines or "
            "more (one for its offset, two for its line width), so slit %d is not "
            "fitted.",
            slit, n == 0 ? "no checked line" : "only 1 checked line", kMinJointSlitLines, slit));
        if (slit >= 1) m.fitIncomplete = true;
      }
      continue;
    }
    // A skipped slit keeps whatever count it held before.
    m.fitPoints.count[slit] = n;

    // Example row for x = 2800 and three terms: u = 2.8, giving (1, 2.8, 7.84).
    DesignMatrix design(n, terms);
    std::vector<double> y(n);
    for (int k = 0; k < n; ++k) {
      design(k, 0) = 1.0;
      for (int j = 1; j < terms; ++j) design(k, j) = std::pow(points[k].u, j);
      y[k] = points[k].y;
    }

    // Coefficients against the scaled step u.
    std::vector<double> a(terms);
    if (mode == FitMode::JointCubic) {
      // Per-step coefficients become per-u ones because c_j x^j = c_j 1000^j u^j; for example,
      // 0.07 per step becomes 70 per u.
      for (int j = 0; j < terms; ++j)
        a[j] = std::pow(1000.0, j) * m.polynomials.dispersion[slit][j];
    } else {
      try {
        a = SolveLeastSquares(design, y);
      } catch (const Error& e) {
        // Other errors pass through unchanged; a matrix error is raised again with the quantity
        // and slit in front.
        if (e.kind() != ErrorKind::Matrix) throw;
        throw Error(ErrorKind::Matrix,
                    Format("Cannot fit the %s of slit %d: ",
                           mode == FitMode::Resolution ? "line widths" : "dispersion", slit) +
                        Uncapitalised(e.what()));
      }
    }

    std::vector<double> fitted(n), residual(n);
    for (int k = 0; k < n; ++k) {
      double f = 0;
      // Residuals come from the same rows, so in JointCubic mode they measure the stored cubic
      // against these lines.
      for (int j = 0; j < terms; ++j) f += design(k, j) * a[j];
      fitted[k] = f;
      residual[k] = y[k] - f;
    }

    // Back from u to steps. The joint cubic stays as the joint fit left it.
    SlitPolynomials& poly = m.polynomials;
    switch (mode) {
      case FitMode::Quadratic:
        // This undoes the u scaling; for example, a2 = 0.12 per u^2 becomes 1.2e-7 per step^2.
        for (int i = 0; i < terms; ++i) poly.dispersion[slit][i] = a[i] / std::pow(1000.0, i);
        poly.termCount = 3;
        break;
      case FitMode::JointCubic:
        poly.termCount = 4;
        break;
      case FitMode::Resolution:
        for (int i = 0; i < terms; ++i)
          poly.resolutionPolynomial[slit][i] = a[i] / std::pow(1000.0, i);
        poly.resolutionTermCount = 2;
        break;
    }

    std::string line1, line2, line3;
    for (int k = 0; k < n; ++k) {
      const FitPoint& pt = points[k];
      CheckBox& box = GridBox(m, slit, pt.slot);
      line1 += Format("%8.2f|", pt.y);
      line2 += Format("%8.2f|", residual[k]);
      if (wavelengthMode) {
        m.fitPoints.fittedWavelength[slit][k + 1] = fitted[k];
        box.colour = std::fabs(residual[k]) >= kResidualLimit ? BoxColour::Red : BoxColour::Face;
        // A third memo line gives, in steps, the measured centre minus the step the old constants
        // put at this wavelength.
        if (m.oldDcfLoaded) {
          try {
            line3 +=
                Format("%+4.1f st.|", pt.centre - StepAtWavelength(m.oldDcf.c[slit], pt.y, slit));
          } catch (const Error& e) {
            if (e.kind() != ErrorKind::GratingModel) throw;
            throw Error(ErrorKind::GratingModel,
                        "The old constants file " + m.controls.OldDCFname.text +
                            " gives no step for a line: " + Uncapitalised(e.what()));
          }
        }
        series[0]->Add(slit, residual[k], colours::kBlue);
        series[1]->Add(pt.slot, residual[k], colours::kGreen);
        series[2]->Add(pt.x, residual[k], colours::kRed);
        series[3]->Add(pt.y, residual[k], colours::kBlack);
      } else if (pt.y >= kResolutionHigh || pt.y <= kResolutionLow) {
        box.colour = BoxColour::Red;
      }
    }
    // Each line gets one "%8.2f|" per point, so the first memo line has n bars, which FittedCount
    // counts.
    memo.lines.push_back(line1);
    memo.lines.push_back(line2);
    if (wavelengthMode && m.oldDcfLoaded) memo.lines.push_back(line3);
  }
}

}  // namespace gc
