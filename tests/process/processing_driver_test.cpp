#include "process/processing_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "fit/least_squares.h"
#include "fit/simulator.h"
#include "fit/slit_polynomials.h"
#include "scan/file_browser.h"
#include "shell/format.h"
#include "shell/line_grid.h"
#include "shell/run_inputs.h"
#include "shell/text_convert.h"
#include "support/test_support.h"

namespace gc {
namespace {

using test::ScriptedOperator;

// Stores a scan in its cell as a load leaves it: wavelength, centre and width, box checked.
void PutScan(Model& m, int slit, int slot, double wavelength, double centre, double width = 44) {
  LineScan& s = m.scanTable.at(slit, slot);
  s.wavelength = static_cast<float>(wavelength);
  s.centre = static_cast<float>(centre);
  s.width = static_cast<float>(width);
  s.slitText = static_cast<char>('0' + slit);
  SetGridChecked(m, slit, slot, true);
  if (slot > m.lineCount) m.lineCount = slot;
}

// A quadratic dispersion per slit, some 31 Angstrom between neighbouring slits: at the ozone
// step 2807 slit 0 sees 3032 Angstrom and slit 5 3187, within every cross-section table.
double TrueWavelength(int slit, double step) {
  return 2354.0 + 31.0 * slit + 0.25 * step - 3.0e-6 * step * step;
}

// `lines` scans on every slit, at steps 1200, 1500, ... (the first `lines` of them).
void PutQuadraticTest(Model& m, int lines) {
  for (int slit = 0; slit < kSlitCount; ++slit)
    for (int k = 1; k <= lines; ++k) {
      const double centre = 900.0 + 300.0 * k + 0.25 * slit;
      PutScan(m, slit, k, TrueWavelength(slit, centre), centre);
    }
}

// Every scan of a real test, loaded as the operator clicks them.
void LoadRealTest(Model& m, Operator& op, const std::string& folder) {
  ChangeDirectory(m, test::RealDataPath(folder));
  LoadListedFiles(m, op);
}

int CheckedCount(const Model& m) {
  int n = 0;
  for (int slit = 0; slit < kSlitCount; ++slit)
    for (int slot = 1; slot <= kUsedSlots; ++slot) n += m.controls.LineGrid[slit][slot].checked;
  return n;
}

const std::string kTooFew = "A minimum of 3 lines needed for processing! Skiping slit#";

TEST(ProcessClick, QuadraticModeFitsEverySlitAndAppendsTheSummary) {
  Model m;
  ScriptedOperator op;
  PutQuadraticTest(m, 5);
  m.controls.UseCubic.checked = true;  // the menu item does not choose the mode
  ProcessClick(m, op);
  EXPECT_TRUE(op.warnings.empty());
  EXPECT_EQ(m.polynomials.termCount, 3);
  EXPECT_EQ(m.polynomials.resolutionTermCount, 2);
  for (int slit = 0; slit < kSlitCount; ++slit)
    for (double step : {1000.0, 2807.0, 3000.0})
      EXPECT_NEAR(
          WavelengthAtStep(m.polynomials, static_cast<int>(step), slit, CoefficientSet::Dispersion),
          TrueWavelength(slit, step), 2e-3);
  EXPECT_TRUE(m.controls.Save.enabled);
  EXPECT_EQ(m.processedCubic, 0);
  EXPECT_TRUE(m.controls.Fit.lines.empty());
  ASSERT_EQ(m.controls.Absorp.lines.size(), 1u);
  // Memo: wavelengths, residuals, resolutions, resolution residuals.
  EXPECT_EQ(m.controls.SlitMemos[2].lines.size(), 4u);

  ProcessClick(m, op);
  EXPECT_EQ(m.controls.Absorp.lines.size(), 2u);
}

// An ozone temperature far beyond the temperature-dependent table gives figures that are not
// finite numbers: the run stops with an error naming one, and no page shows such a figure.
TEST(ProcessClick, FiguresThatAreNotFiniteStopTheRunAndLeaveThePages) {
  Model m;
  ScriptedOperator op;
  PutQuadraticTest(m, 5);
  m.controls.bnSerdyuchenko.checked = true;
  m.controls.BassNPaur.checked = false;
  ProcessClick(m, op);
  const std::vector<std::string> before = m.controls.Absorp.lines;
  m.controls.O3T.text = "1e300";
  try {
    ProcessClick(m, op);
    ADD_FAILURE() << "no error for " << m.controls.Absorp.lines.back();
  } catch (const std::range_error& e) {
    EXPECT_NE(std::string(e.what()).find("on the page Abs."), std::string::npos) << e.what();
  }
  EXPECT_EQ(m.controls.Absorp.lines, before);
  EXPECT_EQ(m.processedCubic, -1);  // Save refuses new coefficients
}

TEST(ProcessClick, ResolutionIsTheWavelengthSpanOfTheLinesWidth) {
  Model m;
  ScriptedOperator op;
  PutQuadraticTest(m, 4);
  PutScan(m, 2, 5, TrueWavelength(2, 2500.7), 2500.7, 60.4);
  ProcessClick(m, op);
  // hi = trunc(2500.7 + 30.2) = 2530, lo = trunc(2500.7 - 30.2) = 2470, on the fitted set.
  const float expected =
      static_cast<float>(WavelengthAtStep(m.polynomials, 2530, 2, CoefficientSet::Dispersion) -
                         WavelengthAtStep(m.polynomials, 2470, 2, CoefficientSet::Dispersion));
  EXPECT_EQ(m.scanTable.at(2, 5).resolution, expected);
  EXPECT_NEAR(expected, 60 * (0.25 - 6e-6 * 2500), 0.01);
}

TEST(ProcessClick, ReselectedScanWithoutAWidthStopsTheRun) {
  // The load rejected it (box red and unchecked); the operator checked it again by hand.
  Model m;
  ScriptedOperator op;
  PutQuadraticTest(m, 4);
  PutScan(m, 4, 5, TrueWavelength(4, 2000), 2000, std::nan(""));
  EXPECT_THROW(ProcessClick(m, op), std::range_error);
  EXPECT_FALSE(m.controls.Save.enabled);
  EXPECT_TRUE(m.controls.Absorp.lines.empty());
}

TEST(ProcessClick, TooFewLinesInTheQuadraticMode) {
  struct Case {
    int slit;      // the slit left with two lines, -1 none
    bool summary;  // whether the Abs. memo gets a line
  };
  for (const Case& k : {Case{0, true}, Case{3, false}, Case{5, false}}) {
    Model m;
    ScriptedOperator op;
    PutQuadraticTest(m, 4);
    SetGridChecked(m, k.slit, 4, false);
    SetGridChecked(m, k.slit, 3, false);
    ProcessClick(m, op);
    ASSERT_EQ(op.warnings.size(), 1u) << k.slit;
    EXPECT_EQ(op.warnings[0], kTooFew + std::to_string(k.slit) + ".");
    EXPECT_TRUE(m.controls.Save.enabled);
    EXPECT_EQ(m.controls.Absorp.lines.size(), k.summary ? 1u : 0u) << k.slit;
    EXPECT_EQ(m.fitIncomplete, !k.summary);
  }

  // Nothing selected: every slit is skipped with its warning, and there is nothing to save.
  Model m;
  ScriptedOperator op;
  ProcessClick(m, op);
  EXPECT_EQ(op.warnings.size(), 6u);
  EXPECT_FALSE(m.controls.Save.enabled);
  EXPECT_TRUE(m.controls.Absorp.lines.empty());

  // A later complete run clears the flag and appends its summary.
  PutQuadraticTest(m, 3);
  ProcessClick(m, op);
  EXPECT_EQ(m.controls.Absorp.lines.size(), 1u);
}

TEST(ProcessClick, EmptiedCellIsUncheckedAndLeftOut) {
  Model m;
  ScriptedOperator op;
  PutQuadraticTest(m, 4);
  m.scanTable.at(1, 2).wavelength = kEmptyWavelength;
  EXPECT_EQ(BuildLineList(m).size(), 23u);
  EXPECT_FALSE(m.controls.LineGrid[1][2].checked);
  ProcessClick(m, op);
  EXPECT_EQ(m.fitPoints.count[1], 3);
  EXPECT_EQ(m.fitPoints.slot[1][2], 3);
}

TEST(ProcessClick, EveryCellOfTheGridSelected) {
  // All 20 x 6 cells: the line list holds 120 rows, slit by slit, slot by slot.
  Model real;
  ScriptedOperator op;
  LoadRealTest(real, op, "test185_19_108");
  real.controls.NewDsp.checked = true;
  ProcessClick(real, op);

  for (bool cubic : {false, true}) {
    Model m;
    for (int slit = 0; slit < kSlitCount; ++slit)
      for (int slot = 1; slot <= kUsedSlots; ++slot) {
        // Lines from 2900 to 3570 Angstrom, placed on the real test's cubic.
        const double wavelength = 2900.0 + 35.0 * (slot - 1);
        const auto& c = real.polynomials.dispersion[slit];
        double step = 0;  // Newton on the cubic
        for (int i = 0; i < 30; ++i) {
          const double f = c[0] + step * (c[1] + step * (c[2] + step * c[3])) - wavelength;
          step -= f / (c[1] + step * (2 * c[2] + step * 3 * c[3]));
        }
        PutScan(m, slit, slot, wavelength, step);
      }
    m.scanCalStep = real.scanCalStep;
    m.controls.CalStep.text = real.controls.CalStep.text;
    m.controls.ZERO.text = real.controls.ZERO.text;
    const std::vector<LineRow> rows = BuildLineList(m);
    ASSERT_EQ(rows.size(), 120u);
    EXPECT_EQ(rows[0].slit, 0);
    EXPECT_EQ(rows[0].slot, 1);
    EXPECT_EQ(rows[21].slit, 1);
    EXPECT_EQ(rows[21].slot, 2);
    EXPECT_EQ(rows[119].slot, 20);

    m.controls.NewDsp.checked = cubic;
    ScriptedOperator quiet;
    ASSERT_NO_THROW(ProcessClick(m, quiet)) << cubic;
    EXPECT_TRUE(quiet.warnings.empty());
    EXPECT_TRUE(m.controls.Save.enabled);
    EXPECT_EQ(m.controls.Absorp.lines.size(), 1u);
    EXPECT_EQ(m.fitPoints.count[3], 20);
  }
}

TEST(ProcessClick, CubicModeOnARealTest) {
  Model m;
  ScriptedOperator op;
  LoadRealTest(m, op, "test214_15_148");
  const int selected = CheckedCount(m);
  m.controls.NewDsp.checked = true;
  ProcessClick(m, op);
  EXPECT_TRUE(op.warnings.empty());
  EXPECT_EQ(m.polynomials.termCount, 4);
  EXPECT_EQ(m.processedCubic, 1);
  ASSERT_EQ(m.controls.Fit.lines.size(), 6u);
  for (int s = 0; s < kSlitCount; ++s) {
    EXPECT_EQ(m.controls.Fit.lines[s], FormatPicture(100 * m.offsetCorrections[s], "##0.00"));
    // The derived set is exactly the economised quadratic.
    EXPECT_EQ(m.polynomials.derivedQuadratic[s][3], 0.0);
    EXPECT_NE(m.polynomials.dispersion[s][3], 0.0);
  }
  // Widths are measured on the derived quadratic.
  const LineScan& scan = m.scanTable.at(3, 2);
  ASSERT_TRUE(m.controls.LineGrid[3][2].checked);
  const double centre = scan.centre, width = scan.width;
  const auto at = [&](double step) {
    return WavelengthAtStep(m.polynomials, static_cast<int>(step), 3,
                            CoefficientSet::DerivedQuadratic);
  };
  EXPECT_EQ(scan.resolution,
            static_cast<float>(at(centre + 0.5 * width) - at(centre - 0.5 * width)));
  ASSERT_EQ(m.controls.Absorp.lines.size(), 1u);

  // A quadratic run after it keeps the derived set and appends a second summary; the Fit memo
  // no longer shows the cubic run's offsets as if they were this run's.
  const auto derived = m.polynomials.derivedQuadratic;
  m.controls.NewDsp.checked = false;
  ProcessClick(m, op);
  EXPECT_EQ(m.polynomials.termCount, 3);
  EXPECT_EQ(m.processedCubic, 0);
  EXPECT_EQ(m.polynomials.derivedQuadratic, derived);
  EXPECT_TRUE(m.controls.Fit.lines.empty());
  EXPECT_EQ(m.controls.Absorp.lines.size(), 2u);
  EXPECT_EQ(CheckedCount(m), selected);
}

TEST(ProcessClick, SimulatedTestGivesBackItsTruth) {
  test::TempDir dir;
  const SimulationSettings settings;
  const Simulation sim = WriteSimulatedTest((dir.path() / "test").string(), settings);
  const auto truth =
      std::find_if(sim.slitWavelengths.begin(), sim.slitWavelengths.end(),
                   [&](const auto& s) { return s.first == settings.zero + settings.calStep; });
  ASSERT_NE(truth, sim.slitWavelengths.end());
  for (bool cubic : {false, true}) {
    Model m;
    ScriptedOperator op;
    ChangeDirectory(m, (dir.path() / "test").string());
    LoadListedFiles(m, op);
    m.controls.NewDsp.checked = cubic;
    ProcessClick(m, op);
    if (cubic) {
      ASSERT_EQ(m.controls.Fit.lines.size(), 6u);
      for (int s = 0; s < kSlitCount; ++s)
        EXPECT_NEAR(ToDecimal(m.controls.Fit.lines[s]), 100 * settings.offsets[s], 0.1) << s;
    }
    ASSERT_EQ(m.controls.Absorp.lines.size(), 1u) << cubic;
    std::istringstream line(m.controls.Absorp.lines[0]);
    for (int s = 0; s < kSlitCount; ++s) {
      double wavelength = 0;
      line >> wavelength;
      EXPECT_NEAR(wavelength, truth->second[s], 0.03) << s << (cubic ? " cubic" : " quadratic");
    }
    double ozone = 0;
    line >> ozone;
    EXPECT_NEAR(ozone, 0.335, 0.01);
  }
}

// The cubic mode fits the grating model on the slits that have two lines or more; with too few
// lines it says why and fits nothing, without stopping.
TEST(ProcessClick, CubicModeWithTooFewLinesDegrades) {
  {  // Fewer than four lines on slits of two: nothing is fitted, Save stays disabled.
    Model m;
    ScriptedOperator op;
    PutScan(m, 1, 1, 3000, 2000);
    PutScan(m, 2, 2, 3100, 2300);
    PutScan(m, 3, 3, 3200, 2600);
    m.controls.NewDsp.checked = true;
    ProcessClick(m, op);
    EXPECT_FALSE(m.controls.Save.enabled);
    EXPECT_TRUE(m.controls.Absorp.lines.empty());
    EXPECT_EQ(m.fittedSlits, (std::array<bool, kSlitCount>{}));
    ASSERT_FALSE(op.warnings.empty());
    EXPECT_EQ(op.warnings.back(),
              "The cubic mode fits the grating model to at least 4 checked lines on slits of 2 "
              "lines or more; no slit has that many: no slit is fitted.");
  }
  {  // Nothing selected.
    Model m;
    ScriptedOperator op;
    m.controls.NewDsp.checked = true;
    ProcessClick(m, op);
    EXPECT_FALSE(m.controls.Save.enabled);
  }
  {  // A slit with a single selected scan is not fitted; the others are, and Save is enabled.
    Model m;
    ScriptedOperator op;
    LoadRealTest(m, op, "test185_19_108");
    m.controls.NewDsp.checked = true;
    for (int slot = 2; slot <= kUsedSlots; ++slot) SetGridChecked(m, 5, slot, false);
    SetGridChecked(m, 5, 3, true);
    op.warnings.clear();
    ProcessClick(m, op);
    EXPECT_EQ(m.controls.Fit.lines.size(), 6u);
    EXPECT_EQ(m.controls.Fit.lines[5], "n/a");
    EXPECT_TRUE(m.controls.Save.enabled);
    EXPECT_FALSE(m.fittedSlits[5]);
    EXPECT_TRUE(m.fittedSlits[0] && m.fittedSlits[4]);
    EXPECT_EQ(m.polynomials.dispersion[5], (SlitPolynomials::Row{}));
    // Slit 5 weighs in the sums: no summary.
    EXPECT_TRUE(m.controls.Absorp.lines.empty());
    EXPECT_NE(std::find(op.warnings.begin(), op.warnings.end(),
                        "Slit 5 has only 1 checked line: the cubic mode fits a slit from 2 checked "
                        "lines or more (one for its offset, two for its line width), so slit 5 is "
                        "not fitted."),
              op.warnings.end());
  }
  {  // After a complete cubic run a quadratic run shows no offsets of the cubic one; a run
     // stopped part-way disables Save (its half-refitted coefficients belong to no run).
    Model m;
    ScriptedOperator op;
    LoadRealTest(m, op, "test185_19_108");
    m.controls.NewDsp.checked = true;
    ProcessClick(m, op);
    ASSERT_EQ(m.processedCubic, 1);
    ASSERT_EQ(m.controls.Fit.lines.size(), 6u);
    m.controls.NewDsp.checked = false;
    ProcessClick(m, op);
    EXPECT_TRUE(m.controls.Fit.lines.empty());
    EXPECT_TRUE(m.controls.Save.enabled);
    m.controls.NewDsp.checked = true;
    m.controls.CalStep.text = "13x";  // stops the run at its line list
    EXPECT_EQ(test::KindThrown([&] { ProcessClick(m, op); }), ErrorKind::Conversion);
    EXPECT_FALSE(m.controls.Save.enabled);
    EXPECT_EQ(m.processedCubic, -1);
  }
  {  // A run stopped before any slit was fitted leaves no slit memo or residual of the last run.
    Model m;
    ScriptedOperator op;
    LoadRealTest(m, op, "test185_19_108");
    ProcessClick(m, op);
    ASSERT_FALSE(m.controls.SlitMemos[2].lines.empty());
    m.controls.NewDsp.checked = true;
    m.controls.CalStep.text = "13x";
    EXPECT_EQ(test::KindThrown([&] { ProcessClick(m, op); }), ErrorKind::Conversion);
    for (const Memo& memo : m.controls.SlitMemos) EXPECT_TRUE(memo.lines.empty());
    EXPECT_TRUE(m.controls.Chart4.Get(SeriesId::ResidualByWavelength).points.empty());
  }
}

TEST(ProcessingHandlers, FieldsTurnGreenAndTheMenuItemSetsTheTermCount) {
  Model m;
  EXPECT_EQ(m.controls.CalStep.font, FontColour::Red);
  CalStepChange(m);
  ZEROChange(m);
  EXPECT_EQ(m.controls.CalStep.font, FontColour::Green);
  EXPECT_EQ(m.controls.ZERO.font, FontColour::Green);

  UseCubicClick(m);
  EXPECT_TRUE(m.controls.UseCubic.checked);
  EXPECT_EQ(m.polynomials.termCount, 4);
  UseCubicClick(m);
  EXPECT_FALSE(m.controls.UseCubic.checked);
  EXPECT_EQ(m.polynomials.termCount, 3);
  EXPECT_FALSE(m.controls.NewDsp.checked);
}

// The results of a run belong to what it was made from: every change of the scans, checks,
// instrument settings or options after it makes them out of date and says what changed; undoing
// the change makes them current again. Clear leaves no results at all.
TEST(RunInputs, ResultsGoOutOfDateWithWhatTheyWereMadeFrom) {
  Model m;
  ScriptedOperator op;
  EXPECT_FALSE(ResultsCurrent(m));
  EXPECT_FALSE(ResultsOutOfDate(m));
  PutQuadraticTest(m, 5);
  ProcessClick(m, op);
  ASSERT_TRUE(m.controls.Save.enabled);
  ASSERT_TRUE(ResultsCurrent(m));
  EXPECT_TRUE(ChangesSinceRun(m).empty());

  struct Case {
    const char* change;
    std::function<void(Model&)> apply;
  } cases[] = {
      {"the checks", [](Model& x) { GridBoxClick(x, 2, 3); }},
      {"ZERO", [](Model& x) { x.controls.ZERO.text = "2670"; }},
      {"Cal step", [](Model& x) { x.controls.CalStep.text = "139"; }},
      {"Step range", [](Model& x) { x.controls.StepRange.text = "5"; }},
      {"Cubic", [](Model& x) { x.controls.NewDsp.checked = true; }},
      {"the options", [](Model& x) { x.controls.O3T.text = "-40.0"; }},
      {"the options", [](Model& x) { x.controls.OldDCFname.text = "dcf.185"; }},
      {"the scans", [](Model& x) { ++x.scanLoads; }},
  };
  for (const Case& c : cases) {
    Model changed = m;
    c.apply(changed);
    EXPECT_TRUE(ResultsOutOfDate(changed)) << c.change;
    EXPECT_FALSE(ResultsCurrent(changed)) << c.change;
    EXPECT_EQ(ChangesSinceRun(changed), std::vector<std::string>{c.change});
  }

  GridBoxClick(m, 2, 3);
  GridBoxClick(m, 2, 3);  // taken back: the results are current again
  EXPECT_TRUE(ResultsCurrent(m));

  ProcessClick(m, op);  // a new run after a change is current
  EXPECT_TRUE(ResultsCurrent(m));

  ClearClick(m);
  EXPECT_FALSE(ResultsCurrent(m));
  EXPECT_FALSE(ResultsOutOfDate(m));
}

// A test belongs to the folder its scans came from: loading from another folder starts a new
// test, loading again from the same folder (however it is spelled) does not.
TEST(TestFolder, LoadingFromAnotherFolderStartsANewTest) {
  Model m;
  ScriptedOperator op;
  const std::string folder = test::RealDataPath("test185_19_108");
  EXPECT_FALSE(LoadStartsNewTest(m));
  LoadRealTest(m, op, "test185_19_108");
  EXPECT_EQ(m.testDirectory, folder);
  EXPECT_EQ(TestDirectory(m), folder);
  EXPECT_FALSE(LoadStartsNewTest(m));
  ChangeDirectory(m, folder + "/.");
  EXPECT_FALSE(LoadStartsNewTest(m));
  ChangeDirectory(m, test::RealDataPath("test214_15_148"));
  EXPECT_TRUE(LoadStartsNewTest(m));
  EXPECT_EQ(TestDirectory(m), folder);  // the browsed folder is not the test's
  ClearClick(m);
  EXPECT_FALSE(LoadStartsNewTest(m));
  EXPECT_EQ(TestDirectory(m), test::RealDataPath("test214_15_148"));
}

}  // namespace
}  // namespace gc
