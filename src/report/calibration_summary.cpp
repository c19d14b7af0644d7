#include "report/calibration_summary.h"

#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "absorption/absorption_summary.h"
#include "absorption/slit_function.h"
#include "fit/slit_polynomials.h"
#include "report/run_record.h"
#include "report/save_settings.h"
#include "scan/scan_day.h"
#include "shell/format.h"

namespace gc {

namespace {

double Quadratic(const std::array<double, 3>& c, double step) {
  return c[0] + c[1] * step + c[2] * step * step;
}

std::array<std::vector<ReportLine>, kSlitCount> LineTables(const Model& m) {
  std::array<std::vector<ReportLine>, kSlitCount> tables;
  const int correction = StepCorrection(m);
  for (int slit = 0; slit < kSlitCount; ++slit) {
    const bool fitted = SlitFitted(m, slit);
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
            DispersionAt(m.polynomials, static_cast<double>(scan.centre) + correction, slit);
        if (box.checked) line.resolution = scan.resolution;
      }
      tables[slit].push_back(std::move(line));
    }
  }
  return tables;
}

// The wavelengths and widths at the ozone step are those of the run's uncertainty figures.
AbsorptionTable Absorption(const Model& m, const CalibrationUncertainty& u) {
  AbsorptionTable t;
  const AbsorptionFigures& f = *m.absorption;
  for (int i = 0; i < kSlitCount; ++i) t.wavelength[i] = FlooredField(f.wavelengths[i], 2);
  t.ozoneSum = FlooredField(f.ozone, 4);
  t.so2Sum = FlooredField(f.so2, 4);
  t.ozoneInSo2Sum = FlooredField(f.ozoneInSo2, 4);
  const OzoneSettings ozone = ReadOzoneSettings(m);
  for (int i = 0; i < kSlitCount; ++i) {
    t.resolution[i] = u.slits[i].resolution;
    t.ozoneAbsorption[i] = OzoneAbsorption(u.slits[i].wavelength, 0.5 * t.resolution[i], ozone);
    t.so2Absorption[i] = So2Absorption(u.slits[i].wavelength, 0.5 * t.resolution[i]);
  }
  return t;
}

// The old constants' wavelengths and the differences are those the uncertainty figures judge;
// here they are also counted in steps of the new dispersion.
std::array<SlitComparison, kSlitCount> Compare(const Model& m, const CalibrationUncertainty& u) {
  const DispersionConstants fresh = NewConstants(m);
  const OldConstantsComparison& old = *u.comparison;
  std::array<SlitComparison, kSlitCount> rows;
  for (int slit = 0; slit < kSlitCount; ++slit) {
    SlitComparison& r = rows[slit];
    r.newWavelength = u.slits[slit].wavelength;
    r.oldWavelength = old.oldWavelength[slit];
    r.difference = old.difference[slit];
    const double dispersion =
        Quadratic(fresh.c[slit], u.step + 1) - Quadratic(fresh.c[slit], u.step);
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
  if (processed) {
    s.uncertainty = ComputeCalibrationUncertainty(m);
    for (int slit = 0; slit < kSlitCount; ++slit)
      if (!SlitFitted(m, slit)) s.skippedSlits.push_back(slit);
  }
  s.lines = LineTables(m);
  const bool complete = processed && !m.fitIncomplete && m.absorption.has_value();
  if (complete) {
    s.absorption = Absorption(m, *s.uncertainty);
    for (int d : CandidateCalSteps(settings))
      s.candidates.push_back(ComputeOperationalBlock(m, settings, d));
  }
  if (m.oldDcfLoaded) {
    s.oldFile = c.OldDCFname.text;
    if (complete) s.comparison = Compare(m, *s.uncertainty);
  }
  return s;
}

}  // namespace gc
