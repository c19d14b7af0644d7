#include "report/calibration_summary.h"

#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "absorption/absorption_summary.h"
#include "absorption/slit_function.h"
#include "fit/slit_polynomials.h"
#include "report/save_settings.h"
#include "scan/scan_day.h"
#include "shell/format.h"

namespace gc {

namespace {

// The fitted dispersion of a slit at a real step, summing the run's terms.
double FittedWavelength(const SlitPolynomials& p, int slit, double step) {
  double w = 0, power = 1;
  for (int j = 0; j < p.termCount; ++j) {
    w += p.dispersion[slit][j] * power;
    power *= step;
  }
  return w;
}

double Quadratic(const std::array<double, 3>& c, double step) {
  return c[0] + c[1] * step + c[2] * step * step;
}

// The quadratic mode skips a slit with fewer than three checked lines.
std::vector<int> SkippedSlits(const Model& m) {
  std::vector<int> skipped;
  if (m.processedCubic == 1) return skipped;
  for (int slit = 0; slit < kSlitCount; ++slit) {
    int n = 0;
    for (int slot = 1; slot <= kUsedSlots; ++slot)
      if (m.scanTable.at(slit, slot).InUse() && m.controls.LineGrid[slit][slot].checked) ++n;
    if (n < 3) skipped.push_back(slit);
  }
  return skipped;
}

bool Contains(const std::vector<int>& v, int x) {
  for (int e : v)
    if (e == x) return true;
  return false;
}

std::array<std::vector<ReportLine>, kSlitCount> LineTables(const Model& m, bool processed,
                                                           const std::vector<int>& skipped) {
  std::array<std::vector<ReportLine>, kSlitCount> tables;
  const int correction = StepCorrection(m);
  for (int slit = 0; slit < kSlitCount; ++slit) {
    const bool fitted = processed && !Contains(skipped, slit);
    for (int slot = 1; slot <= kUsedSlots; ++slot) {
      const LineScan& scan = m.scanTable.at(slit, slot);
      if (!scan.InUse()) continue;
      const CheckBox& box = m.controls.LineGrid[slit][slot];
      ReportLine line;
      line.slot = slot;
      line.file = m.fileNames[slit][slot];
      line.wavelength = scan.wavelength;
      line.centre = scan.centre;
      line.checked = box.checked;
      line.red = box.colour == BoxColour::Red;
      if (fitted) {
        line.residual =
            scan.wavelength -
            FittedWavelength(m.polynomials, slit, static_cast<double>(scan.centre) + correction);
        if (box.checked) line.resolution = scan.resolution;
      }
      tables[slit].push_back(std::move(line));
    }
  }
  return tables;
}

AbsorptionTable Absorption(const Model& m, int step) {
  AbsorptionTable t;
  std::istringstream fields(m.controls.Absorp.lines.back());
  for (std::string& w : t.wavelength) fields >> w;
  fields >> t.ozoneSum >> t.so2Sum >> t.ozoneInSo2Sum;
  const OzoneSettings ozone = ReadOzoneSettings(m);
  for (int i = 0; i < kSlitCount; ++i) {
    const double wavelength = WavelengthAtStep(m.polynomials, step, i, CoefficientSet::Dispersion);
    t.resolution[i] = ResolutionAtStep(m.polynomials, step, i);
    t.ozoneAbsorption[i] = OzoneAbsorption(wavelength, 0.5 * t.resolution[i], ozone);
    t.so2Absorption[i] = So2Absorption(wavelength, 0.5 * t.resolution[i]);
  }
  return t;
}

std::array<SlitComparison, kSlitCount> Compare(const Model& m, int step) {
  const DispersionConstants fresh = NewConstants(m);
  std::array<SlitComparison, kSlitCount> rows;
  for (int slit = 0; slit < kSlitCount; ++slit) {
    SlitComparison& r = rows[slit];
    r.newWavelength = WavelengthAtStep(m.polynomials, step, slit, CoefficientSet::Dispersion);
    r.oldWavelength = Quadratic(m.oldDcf.c[slit], step);
    r.difference = r.newWavelength - r.oldWavelength;
    const double dispersion = Quadratic(fresh.c[slit], step + 1) - Quadratic(fresh.c[slit], step);
    r.differenceSteps = dispersion != 0 ? r.difference / dispersion : 0;
  }
  return rows;
}

}  // namespace

std::string ScanDays(const Model& m) {
  std::map<int, std::set<int>> daysByYear;
  for (int slit = 0; slit < kSlitCount; ++slit)
    for (int slot = 1; slot <= kUsedSlots; ++slot)
      if (m.scanTable.at(slit, slot).InUse())
        if (const auto day = ScanDayOfName(m.fileNames[slit][slot]))
          daysByYear[day->year].insert(day->dayOfYear);
  std::string text;
  for (const auto& [year, days] : daysByYear) {
    if (!text.empty()) text += "; ";
    std::string list;
    for (int d : days) list += (list.empty() ? "" : ", ") + Format("%03d", d);
    text += list + " of " + std::to_string(year);
  }
  return text;
}

DispersionConstants NewConstants(const Model& m) {
  DispersionConstants d;
  const auto& rows =
      m.processedCubic == 1 ? m.polynomials.derivedQuadratic : m.polynomials.dispersion;
  for (int slit = 0; slit < kSlitCount; ++slit)
    for (int j = 0; j < 3; ++j) d.c[slit][j] = rows[slit][j];
  return d;
}

CalibrationSummary SummariseCalibration(const Model& m) {
  const Controls& c = m.controls;
  CalibrationSummary s;
  s.instrument = m.instrumentNumber;
  std::error_code ec;
  const auto directory = std::filesystem::weakly_canonical(c.Files.directory, ec);
  s.directory = ec ? c.Files.directory : directory.string();
  s.scanDays = ScanDays(m);
  s.zero = c.ZERO.text;
  s.calStep = c.CalStep.text;
  s.cubic = m.processedCubic == 1;
  const SaveSettings settings = ReadSaveSettings(m);
  s.crossSections =
      (settings.ozone.table == OzoneTable::BassPaur ? "Bass and Paur" : "Serdyuchenko");
  s.crossSections += ", ozone at " + c.O3T.text + " C";
  s.measurementStep = OzoneMeasurementStep(m);
  s.stepCorrection = StepCorrection(m);

  const bool processed = m.processedCubic >= 0;
  if (processed) s.skippedSlits = SkippedSlits(m);
  s.lines = LineTables(m, processed, s.skippedSlits);
  const bool complete = processed && !m.fitIncomplete && !c.Absorp.lines.empty();
  if (complete) {
    s.absorption = Absorption(m, s.measurementStep);
    for (int d : CandidateCalSteps(settings))
      s.candidates.push_back(ComputeOperationalBlock(m, settings, d));
  }
  if (m.oldDcfLoaded) {
    s.oldFile = c.OldDCFname.text;
    if (complete) s.comparison = Compare(m, s.measurementStep);
  }
  return s;
}

}  // namespace gc
