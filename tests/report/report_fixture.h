#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "absorption/absorption_summary.h"
#include "fit/slit_polynomials.h"
#include "shell/model.h"
#include "support/scripted_operator.h"

// A small fixed dispersion test set up by hand, as a processing run would leave the model:
// scans in their cells, fit points, polynomials. The reports are written from it without the
// fitting code.
namespace gc::test {

// The date written into the constants files of the golden tests: Fri, Dec 13/24.
inline constexpr std::chrono::year_month_day kSaveDate{std::chrono::year{2024},
                                                       std::chrono::December, std::chrono::day{13}};

struct FitPointData {
  int slot;
  float wavelength;
  float centre;
  double fitted;  // the fitted wavelength at the point
  const char* file;
};

inline void AddPoint(Model& m, int slit, const FitPointData& p) {
  LineScan& cell = m.scanTable.at(slit, p.slot);
  cell.wavelength = p.wavelength;
  cell.slitText = static_cast<char>('0' + slit);
  cell.centre = p.centre;
  cell.width = 61.25f + 0.5f * static_cast<float>(slit);
  cell.centroid = p.centre + 0.3125f;
  cell.apexStep = p.centre - 0.125f;
  cell.fitSlope = 812.5f;
  cell.fitLowIntercept = -(p.centre - 30.0f) * 812.5f;
  cell.fitHighIntercept = (p.centre + 30.0f) * 812.5f;
  m.fileNames[slit][p.slot] = p.file;
  m.controls.LineGrid[slit][p.slot].checked = true;
  FitPoints& fp = m.fitPoints;
  const int j = ++fp.count[slit];
  fp.slot[slit][j] = p.slot;
  fp.wavelength[slit][j] = p.wavelength;
  fp.fittedWavelength[slit][j] = p.fitted;
}

// Quadratic dispersions near the instrument's usual ones: at step 2807 the slits see about
// 3032, 3063, 3100, 3135, 3168 and 3201 Angstrom.
inline void SetQuadraticDispersion(Model& m) {
  SlitPolynomials& p = m.polynomials;
  p.dispersion[0] = {2829.85, 0.0768, -1.2e-06, 0};
  p.dispersion[1] = {2860.72, 0.0769, -1.21e-06, 0};
  p.dispersion[2] = {2897.59, 0.0771, -1.22e-06, 0};
  p.dispersion[3] = {2932.31, 0.0772, -1.23e-06, 0};
  p.dispersion[4] = {2965.03, 0.0773, -1.24e-06, 0};
  p.dispersion[5] = {2997.75, 0.0774, -1.25e-06, 0};
  for (int s = 0; s < kSlitCount; ++s) p.resolutionPolynomial[s] = {4.9 + 0.1 * s, 0.00021, 0};
  p.termCount = 3;
  p.resolutionTermCount = 2;
}

inline void AddFitPoints(Model& m) {
  AddPoint(m, 0, {3, 2967.28f, 1769.5f, 2967.3012, "wp30101.185"});
  AddPoint(m, 0, {6, 3021.5f, 2520.25f, 3021.4876, "wp60101.185"});
  AddPoint(m, 0, {9, 3131.7f, 4180.75f, 3131.7043, "wp90101.185"});
  AddPoint(m, 1, {3, 2967.28f, 1361.0f, 2967.2755, "wp31101.185"});
  AddPoint(m, 1, {6, 3021.5f, 2075.5f, 3021.5101, ""});  // a cell without a file name
  AddPoint(m, 1, {9, 3131.7f, 3620.0f, 3131.6952, "wp91101.185"});
  AddPoint(m, 1, {12, 3341.48f, 7063.25f, 3341.4832, "wpc1101.185"});
  // Slit 2 keeps no fit point.
  AddPoint(m, 3, {9, 3131.7f, 2598.5f, 3131.7125, "wp93101.185"});
  AddPoint(m, 3, {12, 3341.48f, 5796.0f, 3341.4703, "wpc3101.185"});
  AddPoint(m, 3, {14, 3403.65f, 6813.5f, 3403.6517, "wpe3101.185"});
  AddPoint(m, 4, {9, 3131.7f, 2162.25f, 3131.6921, "wp94101.185"});
  AddPoint(m, 4, {12, 3341.48f, 5300.75f, 3341.4888, "wpc4101.185"});
  AddPoint(m, 4, {14, 3403.65f, 6297.0f, 3403.6491, "wpe4101.185"});
  AddPoint(m, 5, {9, 3131.7f, 1739.0f, 3131.7064, "wp95101.185"});
  AddPoint(m, 5, {12, 3341.48f, 4817.5f, 3341.4766, "wpc5101.185"});
  AddPoint(m, 5, {14, 3403.65f, 5803.25f, 3403.6538, "wpe5101.185"});
}

// The model after a quadratic run on instrument 185: ZERO 2669, CalStep 138 as in the scans'
// header, StepRange 1, Bass and Paur.
inline std::unique_ptr<Model> QuadraticRun() {
  auto model = std::make_unique<Model>();
  Model& m = *model;
  m.instrumentNumber = "185";
  m.scanCalStep = 138;
  m.controls.StepRange.text = "1";
  SetQuadraticDispersion(m);
  AddFitPoints(m);
  m.processedCubic = 0;
  m.fittedSlits.fill(true);
  test::ScriptedOperator op;
  AbsorptionSummary(m, op);
  return model;
}

// The model after a cubic run: the same scans, cubic dispersions with their economised
// quadratics, the cal step raised by one after the scans were read (StepCorrection 1), the
// Serdyuchenko table at -45 C.
inline std::unique_ptr<Model> CubicRun() {
  auto model = QuadraticRun();
  Model& m = *model;
  SlitPolynomials& p = m.polynomials;
  for (int s = 0; s < kSlitCount; ++s) {
    p.dispersion[s][1] -= 2.0e-5;
    p.dispersion[s][3] = 3.5e-11 + 1.0e-12 * s;
    p.derivedQuadratic[s] = p.dispersion[s];
    DeriveQuadratic(p, s);
    p.derivedQuadratic[s][3] = 0;
  }
  p.termCount = 4;
  m.scanCalStep = 137;
  m.controls.NewDsp.checked = true;
  m.controls.BassNPaur.checked = false;
  m.controls.bnSerdyuchenko.checked = true;
  m.offsetCorrections = {0.0123, -0.00456, 0, 0.0789, -0.0101, 0.00222};
  m.processedCubic = 1;
  m.controls.Absorp.lines.clear();
  test::ScriptedOperator op;
  AbsorptionSummary(m, op);
  return model;
}

inline void ChooseDcf(Model& m, const std::filesystem::path& file) {
  m.controls.SaveDCF.checked = true;
  m.controls.DCFname.enabled = true;
  m.controls.Button2.enabled = true;
  m.controls.DCFname.text = file.string();
}

}  // namespace gc::test
