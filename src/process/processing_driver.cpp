#include "process/processing_driver.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "absorption/absorption_summary.h"
#include "fit/grating_model.h"
#include "fit/per_slit_fit.h"
#include "fit/slit_polynomials.h"
#include "scan/stored_scans.h"
#include "shell/finite_figures.h"
#include "shell/format.h"
#include "shell/line_grid.h"

namespace gc {

namespace {

constexpr int kJointFitIterations = 10;

// A step in the middle of a line's flank, truncated toward zero. A centre or width that gives no
// whole step (a scan re-selected by hand after its fit failed) stops the run with a message.
int TruncatedStep(double step, int slit, int slot) {
  if (!(std::fabs(step) < std::numeric_limits<int>::max()))
    throw std::range_error(
        Format("The line of slit %d, slot %d has no usable centre and width.", slit, slot));
  return static_cast<int>(step);
}

// Uncheck the box of a cell whose scan has gone; true when the cell is selected.
bool SelectedCell(Model& m, int slit, int slot) {
  if (!m.scanTable.at(slit, slot).InUse()) SetGridChecked(m, slit, slot, false);
  return GridBox(m, slit, slot).checked;
}

// Each selected scan's resolution: the wavelength span of the line's full width at the base,
// between the two steps half a width either side of its raw centre.
void ComputeResolutions(Model& m) {
  const CoefficientSet set = OperationalSet(m.polynomials);
  for (int slit = 0; slit < kSlitCount; ++slit) {
    for (int slot = 1; slot <= kUsedSlots; ++slot) {
      if (!SelectedCell(m, slit, slot)) continue;
      LineScan& scan = m.scanTable.at(slit, slot);
      const double centre = scan.centre;
      const double width = scan.width;
      const int hi = TruncatedStep(centre + 0.5 * width, slit, slot);
      const int lo = TruncatedStep(centre - 0.5 * width, slit, slot);
      scan.resolution = static_cast<float>(WavelengthAtStep(m.polynomials, hi, slit, set) -
                                           WavelengthAtStep(m.polynomials, lo, slit, set));
    }
  }
}

// A figure that is not a finite number (settings beyond what the tables and the fit can take)
// is never shown or printed: the memo lines that hold one are taken out, the run counts as not
// got through, and an error names the figure.
void RefuseNonFiniteFigures(Model& m) {
  Controls& c = m.controls;
  std::string found, page;
  const auto sweep = [&](Memo& memo, const std::string& name) {
    std::vector<std::string> kept;
    for (std::string& line : memo.lines) {
      if (const auto bad = NonFiniteFigure(line)) {
        if (found.empty()) {
          found = *bad;
          page = name;
        }
      } else {
        kept.push_back(std::move(line));
      }
    }
    memo.lines = std::move(kept);
  };
  for (int s = 0; s < kSlitCount; ++s) sweep(c.SlitMemos[s], "Slit " + std::to_string(s));
  sweep(c.Fit, "Fit");
  sweep(c.Absorp, "Abs.");
  if (found.empty()) return;
  m.processedCubic = -1;
  m.runInputs.reset();
  m.absorption.reset();
  throw std::range_error("Process gave the figure " + found + " on the page " + page +
                         ", which is not a finite number; check ZERO, CalStep and the ozone "
                         "temperature. The lines that held it are left out.");
}

// What the test's scans say together that the operator should know before trusting a run: their
// trailers disagree on the header values in use, or they were taken at temperatures far apart.
void WarnAboutTheScans(const Model& m, Operator& op) {
  if (m.headerSource == HeaderSource::ScanTrailers) {
    if (const auto used = MostCommonTrailerSteps(m)) {
      const std::vector<std::string> dissenting = DissentingTrailers(m, *used);
      if (!dissenting.empty()) {
        std::string files;
        for (const std::string& f : dissenting) files += (files.empty() ? "" : ", ") + f;
        op.Warning(
            Format("The scans' trailers disagree on ZERO and CalStep: %s; the values of "
                   "most scans (%d), ZERO %d and CalStep %d, are used.",
                   files.c_str(), used->scans, used->zero, used->calStep));
      }
    }
  }
  if (const auto t = ScanTemperatures(m); t && t->highest - t->lowest > kTemperatureSpreadLimit)
    op.Warning("The scans were taken at " + TemperatureText(*t) + ", more than " +
               FormatGeneral(kTemperatureSpreadLimit) +
               " C apart: the line centres move with the temperature (some 0.008 A per C).");
}

}  // namespace

std::vector<LineRow> BuildLineList(Model& m) {
  std::vector<LineRow> rows;
  // The centres on the instrument's present step scale, as the quadratic mode fits them: shifted
  // by the step correction (0 unless the cal step was changed after loading).
  const int stepCorrection = StepCorrection(m);
  for (int slit = 0; slit < kSlitCount; ++slit) {
    for (int slot = 1; slot <= kUsedSlots; ++slot) {
      if (!SelectedCell(m, slit, slot)) continue;
      const LineScan& scan = m.scanTable.at(slit, slot);
      rows.push_back(
          {slit, slot, scan.wavelength, static_cast<double>(scan.centre) + stepCorrection});
    }
  }
  return rows;
}

void ProcessClick(Model& m, Operator& op) {
  const bool cubic = m.controls.NewDsp.checked;
  // Until this run gets through, the coefficients belong to no complete run: a run stopped by
  // an error part-way leaves some slits refitted and others not, and such constants must not be
  // saved as the instrument's new ones.
  m.processedCubic = -1;
  m.runInputs.reset();
  m.absorption.reset();
  m.fitIncomplete = false;
  m.polynomials.termCount = cubic ? 4 : 3;
  // Nothing of an earlier run is shown as this run's: the offsets of a cubic run are gone after a
  // quadratic one, and a run stopped by an error leaves empty what it did not reach.
  m.controls.Save.enabled = false;
  m.controls.Fit.lines.clear();
  for (Memo& memo : m.controls.SlitMemos) memo.lines.clear();
  for (Chart* chart :
       {&m.controls.Chart1, &m.controls.Chart2, &m.controls.Chart3, &m.controls.Chart4})
    for (Series& series : chart->series) series.Clear();

  m.fittedSlits.fill(false);
  WarnAboutTheScans(m, op);

  const std::vector<LineRow> lineList = BuildLineList(m);
  std::array<int, kSlitCount> lines{};
  for (const LineRow& row : lineList) ++lines[row.slit];

  bool fitted = true;
  if (cubic) {
    // The grating model is fitted on the slits that have lines enough; it needs as many lines
    // as the cubic has terms.
    const std::vector<LineRow> jointRows = JointFitRows(lineList);
    const int terms = m.polynomials.termCount;
    if (static_cast<int>(jointRows.size()) < terms) {
      op.Warning(Format(
          "The cubic mode fits the grating model to at least %d checked lines on slits of %d "
          "lines or more; %s: no slit is fitted.",
          terms, kMinJointSlitLines,
          jointRows.empty() ? "no slit has that many"
                            : Format("these slits have %zu in all", jointRows.size()).c_str()));
      m.fitIncomplete = true;
      fitted = false;
    } else {
      const JointFitResult joint = JointDispersionFit(jointRows, terms - 1, kJointFitIterations);
      m.offsetCorrections = joint.offsetCorrections;
      Memo& fit = m.controls.Fit;
      fit.lines.clear();
      for (int s = 0; s < kSlitCount; ++s)
        fit.lines.push_back(FormatPicture(100 * joint.offsetCorrections[s], "##0.00"));
      // The cubics into `dispersion`, their economised quadratics into `derivedQuadratic`.
      StoreJointFit(m.polynomials, joint);
      FitSlitPolynomials(m, op, FitMode::JointCubic);
    }
  } else {
    FitSlitPolynomials(m, op, FitMode::Quadratic);
  }
  for (int s = 0; s < kSlitCount; ++s)
    m.fittedSlits[s] = fitted && lines[s] >= (cubic ? kMinJointSlitLines : 3);
  // The offset correction of a slit the joint fit could not fit is no figure of this test.
  if (cubic && fitted)
    for (int s = 0; s < kSlitCount; ++s)
      if (!m.fittedSlits[s]) m.controls.Fit.lines[s] = "n/a";

  if (fitted) {
    ComputeResolutions(m);
    FitSlitPolynomials(m, op, FitMode::Resolution);
  }
  // A slit this run did not fit keeps nothing of an earlier run or another test.
  for (int s = 0; s < kSlitCount; ++s)
    if (!m.fittedSlits[s]) ClearSlitPolynomials(m.polynomials, s);

  // Save needs at least one fitted slit.
  m.controls.Save.enabled =
      std::any_of(m.fittedSlits.begin(), m.fittedSlits.end(), [](bool f) { return f; });
  // The fits now in place are those of this mode; Save compares it with NewDsp.
  m.processedCubic = cubic ? 1 : 0;

  if (!m.fitIncomplete) AbsorptionSummary(m, op);
  RefuseNonFiniteFigures(m);
  m.runInputs = CurrentRunInputs(m);
}

void CalStepChange(Model& m) {
  m.controls.CalStep.font = FontColour::Green;
}

void ZEROChange(Model& m) {
  m.controls.ZERO.font = FontColour::Green;
}

void UseCubicClick(Model& m) {
  CheckBox& item = m.controls.UseCubic;
  item.checked = !item.checked;
  m.polynomials.termCount = item.checked ? 4 : 3;
}

}  // namespace gc
