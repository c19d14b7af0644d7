/*
 * Exercises FitSlitPolynomials in its quadratic, joint cubic and resolution modes. Each test fills
 * scan-table cells and checks their grid boxes, runs one or more fits through a ScriptedOperator
 * that collects warnings, then inspects the coefficients, fit points, box colours, per-slit memo
 * lines and residual charts. The fixture builds a fresh Model for every test, so state carries
 * over only between calls inside one test. Several tests depend on that: a resolution fit
 * appending to the memo a wavelength fit wrote, or a refit after the CalStep text changes.
 */
#include "fit/per_slit_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "fit/least_squares.h"
#include "fit/slit_polynomials.h"
#include "shell/format.h"
#include "shell/text_convert.h"
#include "support/test_support.h"

namespace gc {
namespace {

using test::ExpectClose;
using test::ScriptedOperator;

// A true quadratic dispersion of the scans' steps.
double Lambda(int slit, double step) {
  // The offset grows by 25 A per slit while the step terms are shared; for example slit 0 at step
  // 1000 gives 2900 + 68.6 + 0.12 = 2968.72.
  return 2900.0 + 25.0 * slit + 0.0686 * step + 1.2e-7 * step * step;
}

// The fixture's model, operator and helpers are shared by all the tests below.
class PerSlitFit : public ::testing::Test {
 protected:
  // Fills one cell and checks its box; the values are narrowed to float, so the tests compare
  // fitted numbers with the stored floats rather than with the doubles passed in.
  void Put(int slit, int slot, double wavelength, double centre, double resolution = 8.0) {
    LineScan& s = m.scanTable.at(slit, slot);
    s.wavelength = static_cast<float>(wavelength);
    s.centre = static_cast<float>(centre);
    s.resolution = static_cast<float>(resolution);
    GridBox(m, slit, slot).checked = true;
  }
  // `lines` lines in slots 1.. of every slit, with wavelengths that follow the slit's quadratic
  // only approximately (slot 2 half an Angstrom off), so that four lines leave residuals.
  void PutAllSlits(int lines) {
    for (int slit = 0; slit < kSlitCount; ++slit)
      for (int slot = 1; slot <= lines; ++slot) {
        // Uneven spacing: slots 1 to 4 get centres 1037, 2648, 4333 and 6092.
        const double centre = 1000.0 + 1500.0 * (slot - 1) + 37.0 * slot * slot;
        // Rounding to whole Angstroms and the half-Angstrom offset on slot 2 keep the points off
        // any quadratic, so residuals are non-zero.
        Put(slit, slot, std::round(Lambda(slit, centre)) + (slot == 2 ? 0.5 : 0.0), centre);
      }
  }
  // Reference to the memo lines the fit writes for one slit.
  const std::vector<std::string>& Memo(int slit) { return m.controls.SlitMemos[slit].lines; }

  // The Model lives on the heap; `owner` must be declared before `m` because members are
  // initialised in declaration order and `m` dereferences it.
  std::unique_ptr<Model> owner = std::make_unique<Model>();
  Model& m = *owner;
  ScriptedOperator op;
};

TEST_F(PerSlitFit, ThreeLinesGiveAnExactQuadraticWithZeroResiduals) {
  PutAllSlits(3);
  // Slit 2 uses slots 2, 5 and 9 instead.
  for (int slot = 1; slot <= 3; ++slot) GridBox(m, 2, slot).checked = false;
  for (int slot = 1; slot <= 3; ++slot) m.scanTable.at(2, slot).wavelength = kEmptyWavelength;
  // Fractional centres and unrounded Lambda values make the three points lie on the quadratic up
  // to float narrowing.
  const double centres[] = {1000.5, 4000.25, 8000.75};
  const int slots[] = {2, 5, 9};
  for (int k = 0; k < 3; ++k) Put(2, slots[k], Lambda(2, centres[k]), centres[k]);

  FitSlitPolynomials(m, op, FitMode::Quadratic);

  // Every slit has exactly three lines, the quadratic minimum, so no slit is skipped.
  EXPECT_TRUE(op.warnings.empty());
  EXPECT_EQ(m.polynomials.termCount, 3);
  EXPECT_EQ(m.fitPoints.count[2], 3);
  for (int k = 0; k < 3; ++k) {
    // Fit points are stored from index 1, in slot order.
    EXPECT_EQ(m.fitPoints.slot[2][k + 1], slots[k]);
    EXPECT_EQ(m.fitPoints.wavelength[2][k + 1], static_cast<float>(Lambda(2, centres[k])));
    ExpectClose(m.fitPoints.fittedWavelength[2][k + 1], m.fitPoints.wavelength[2][k + 1], 1e-6);
    EXPECT_EQ(GridBox(m, 2, slots[k]).colour, BoxColour::Face);
  }
  // The float wavelengths put the three points a few 1e-4 A off the quadratic they came from.
  ExpectClose(m.polynomials.dispersion[2][0], 2950.0, 2e-3);
  ExpectClose(m.polynomials.dispersion[2][1], 0.0686, 1e-6);
  ExpectClose(m.polynomials.dispersion[2][2], 1.2e-7, 1e-10);

  // Two memo lines: the nominal wavelengths, then the residuals, each field printed as "%8.2f|" in
  // 9 characters, so three fields make 27.
  ASSERT_EQ(Memo(2).size(), 2u);
  std::string nominal;
  for (int k = 0; k < 3; ++k) nominal += Format("%8.2f|", m.fitPoints.wavelength[2][k + 1]);
  EXPECT_EQ(Memo(2)[0], nominal);
  EXPECT_EQ(Memo(2)[0].size(), 27u);
  for (int k = 0; k < 3; ++k) {
    const std::string field = Memo(2)[1].substr(9 * k, 9);
    // A residual that is tiny but negative prints as -0.00, so both forms are accepted.
    EXPECT_TRUE(field == "    0.00|" || field == "   -0.00|") << field;
  }
}

// A residual whose magnitude reaches 0.14 turns the box red; the cases probe both signs just
// either side of that limit.
TEST_F(PerSlitFit, ResidualAtTheLimitMarksTheLineRed) {
  // The joint cubic is taken as given, so a constant dispersion sets each residual exactly:
  // 0.25 - (0.25 - 0.14) is 0.14 in binary floating point too.
  struct Case {
    double residual;
    bool red;
  };
  const Case cases[] = {
      {0.14, true}, {0.1399, false}, {-0.1401, true}, {-0.1399, false}, {0, false}};
  // NewDsp is checked before each joint cubic run in these tests.
  m.controls.NewDsp.checked = true;
  // Five lines of wavelength 0.25 at steps 1000 to 5000; with a constant dispersion the fitted
  // wavelength is 0.25 - residual at every step.
  for (int slot = 1; slot <= 5; ++slot) Put(0, slot, 0.25, 1000.0 * slot);
  int slot = 1;
  for (const Case& c : cases) {
    // Each case overwrites the coefficients, which the joint cubic mode uses as they are.
    m.polynomials.dispersion[0] = {0.25 - c.residual, 0, 0, 0};
    if (c.residual == 0.14) {
      ASSERT_EQ(0.25 - m.polynomials.dispersion[0][0], 0.14);
    }
    // The line and one more: the cubic mode fits a slit from two lines.
    for (int s = 1; s <= 5; ++s) GridBox(m, 0, s).checked = s == slot || s == slot % 5 + 1;
    FitSlitPolynomials(m, op, FitMode::JointCubic);
    EXPECT_EQ(GridBox(m, 0, slot).colour == BoxColour::Red, c.red) << c.residual;
    ++slot;
  }
}

TEST_F(PerSlitFit, ResolutionAtTheLimitsMarksTheLineRedAndKeepsEarlierMarks) {
  struct Case {
    double resolution;
    bool red;
  };
  const Case cases[] = {{12.0, true},  {11.99, false}, {5.0, true},
                        {5.01, false}, {13.5, true},   {4.2, true}};
  int slot = 1;
  for (const Case& c : cases) {
    // Every slit gets the same resolution in a slot, with wavelength 3000 + 50 * slot and centre
    // 500 * slot.
    for (int slit = 0; slit < kSlitCount; ++slit)
      Put(slit, slot, 3000.0 + 50 * slot, 500.0 * slot, c.resolution);
    ++slot;
  }
  // Slot 2 holds 11.99, which would not be marked, so its red surviving the fit shows the
  // resolution mode does not clear existing marks.
  GridBox(m, 1, 2).colour = BoxColour::Red;  // marked by the wavelength fit
  FitSlitPolynomials(m, op, FitMode::Resolution);
  slot = 1;
  for (const Case& c : cases) {
    EXPECT_EQ(GridBox(m, 0, slot).colour == BoxColour::Red, c.red) << c.resolution;
    ++slot;
  }
  EXPECT_EQ(GridBox(m, 1, 2).colour, BoxColour::Red);
  // Two resolution terms: a straight line in step.
  EXPECT_EQ(m.polynomials.resolutionTermCount, 2);
  ASSERT_EQ(Memo(0).size(), 2u);
  // The first memo line of the resolution fit lists the resolutions in slot order.
  EXPECT_EQ(Memo(0)[0], "   12.00|   11.99|    5.00|    5.01|   13.50|    4.20|");
}

TEST_F(PerSlitFit, ResolutionFitAppendsItsLinesAfterTheWavelengthLines) {
  PutAllSlits(4);
  // Slit 3's resolution is exactly linear in the centre, so the fit should return 6.0 and 0.0005.
  for (int slot = 1; slot <= 4; ++slot)
    m.scanTable.at(3, slot).resolution =
        static_cast<float>(6.0 + 0.0005 * m.scanTable.at(3, slot).centre);
  FitSlitPolynomials(m, op, FitMode::Quadratic);
  FitSlitPolynomials(m, op, FitMode::Resolution);
  // The memo holds four lines: two from the wavelength fit followed by two from the resolution
  // fit, whose first field is slot 1's resolution.
  ASSERT_EQ(Memo(3).size(), 4u);
  EXPECT_EQ(Memo(3)[2].substr(0, 9), Format("%8.2f|", m.scanTable.at(3, 1).resolution));
  ExpectClose(m.polynomials.resolutionPolynomial[3][0], 6.0, 1e-4);
  ExpectClose(m.polynomials.resolutionPolynomial[3][1], 0.0005, 1e-9);
  // Another wavelength fit starts the memo afresh.
  FitSlitPolynomials(m, op, FitMode::Quadratic);
  // Only two lines remain: the quadratic fit replaced the memo, dropping the resolution lines.
  EXPECT_EQ(Memo(3).size(), 2u);
}

TEST_F(PerSlitFit, CalStepShiftMovesTheQuadraticButNotItsResiduals) {
  PutAllSlits(4);
  FitSlitPolynomials(m, op, FitMode::Quadratic);
  // Copies, not references, because the second fit overwrites these.
  const auto before = m.polynomials.dispersion;
  const auto memoBefore = Memo(4);
  const auto fittedBefore = m.fitPoints.fittedWavelength[4];
  const auto chartBefore = m.controls.Chart3.Get(SeriesId::ResidualByStep).points;

  // The fit works on steps shifted by the CalStep text, so the polynomial is re-expressed rather
  // than changed in shape.
  m.controls.CalStep.text = "148";  // ScanCalStep is 138: every shifted step moves by 10
  FitSlitPolynomials(m, op, FitMode::Quadratic);
  // The residuals, and hence the memo text, are identical because only the origin of the step axis
  // moved.
  EXPECT_EQ(Memo(4), memoBefore);
  for (int k = 1; k <= 4; ++k)
    ExpectClose(m.fitPoints.fittedWavelength[4][k], fittedBefore[k], 1e-8);
  // The constant term moves by roughly 0.0686 * 10, well over 0.5 A.
  EXPECT_GT(std::fabs(m.polynomials.dispersion[4][0] - before[4][0]), 0.5);
  // The shifted quadratic at step x + 10 gives what the old one gave at x.
  const auto& a = before[4];
  const auto& b = m.polynomials.dispersion[4];
  // The two polynomials agree after the 10-step shift at both sample steps.
  for (double x : {1000.0, 5000.0}) {
    ExpectClose(b[0] + b[1] * (x + 10) + b[2] * (x + 10) * (x + 10), a[0] + a[1] * x + a[2] * x * x,
                1e-6);
  }
  const auto& chart = m.controls.Chart3.Get(SeriesId::ResidualByStep).points;
  ASSERT_EQ(chart.size(), chartBefore.size());
  for (std::size_t i = 0; i < chart.size(); ++i)
    ExpectClose(chart[i].x, chartBefore[i].x + 10, 1e-9);
}

// The joint cubic uses the given coefficients without refitting, so a CalStep change moves the
// residuals instead of the polynomial.
TEST_F(PerSlitFit, JointCubicResidualsFollowTheCalStep) {
  PutAllSlits(4);
  m.controls.NewDsp.checked = true;
  for (int slit = 0; slit < kSlitCount; ++slit)
    m.polynomials.dispersion[slit] = {2900.0 + 25.0 * slit, 0.0686, 1.2e-7, 0.0};
  FitSlitPolynomials(m, op, FitMode::JointCubic);
  EXPECT_EQ(m.polynomials.termCount, 4);
  const double e = m.scanTable.at(1, 2).wavelength - m.fitPoints.fittedWavelength[1][2];
  EXPECT_EQ(Memo(1)[1].substr(9, 9), Format("%8.2f|", e));
  // A one-step shift from the default 138.
  m.controls.CalStep.text = "139";
  FitSlitPolynomials(m, op, FitMode::JointCubic);
  const double shifted = m.scanTable.at(1, 2).wavelength - m.fitPoints.fittedWavelength[1][2];
  // The change equals p(x+1) - p(x) = 0.0686 + 1.2e-7 * (2x + 1); at a centre of 2648 that is
  // about 0.069236.
  ExpectClose(e - shifted, 0.0686 + 2 * 1.2e-7 * (m.scanTable.at(1, 2).centre) + 1.2e-7, 1e-6);
}

TEST_F(PerSlitFit, TooFewLinesSkipTheSlitWithAWarning) {
  PutAllSlits(3);
  // Slits 0 and 4 keep only two lines; their count and coefficients are preset to sentinel values
  // so the test can show a skipped slit is left untouched.
  for (int slit : {0, 4}) {
    GridBox(m, slit, 3).checked = false;
    m.fitPoints.count[slit] = 7;
    m.polynomials.dispersion[slit] = {1, 2, 3, 4};
  }
  FitSlitPolynomials(m, op, FitMode::Quadratic);
  ASSERT_EQ(op.warnings.size(), 2u);
  EXPECT_EQ(op.warnings[0], "A minimum of 3 lines needed for processing! Skiping slit#0.");
  EXPECT_EQ(op.warnings[1], "A minimum of 3 lines needed for processing! Skiping slit#4.");
  // With the next test, this shows that slit 4 being short sets fitIncomplete while a short slit 0
  // alone does not.
  EXPECT_TRUE(m.fitIncomplete);
  EXPECT_EQ(m.fitPoints.count[4], 7);
  EXPECT_EQ(m.polynomials.dispersion[4], (SlitPolynomials::Row{1, 2, 3, 4}));
  EXPECT_TRUE(Memo(4).empty());
  // A slit that was fitted gets its real count.
  EXPECT_EQ(m.fitPoints.count[3], 3);

  // The resolution fit skips them without a word.
  FitSlitPolynomials(m, op, FitMode::Resolution);
  // No new warnings are added.
  EXPECT_EQ(op.warnings.size(), 2u);
}

TEST_F(PerSlitFit, AShortSlitZeroLeavesTheRunComplete) {
  PutAllSlits(3);
  GridBox(m, 0, 1).checked = false;
  FitSlitPolynomials(m, op, FitMode::Quadratic);
  ASSERT_EQ(op.warnings.size(), 1u);
  EXPECT_FALSE(m.fitIncomplete);
}

TEST_F(PerSlitFit, EmptyCellsAreUncheckedAndTakeNoPart) {
  PutAllSlits(4);
  // Slot 7 is beyond the four filled slots, so the checked box has no scan.
  GridBox(m, 5, 7).checked = true;  // checked, but no scan in it
  FitSlitPolynomials(m, op, FitMode::Quadratic);
  EXPECT_FALSE(GridBox(m, 5, 7).checked);
  EXPECT_EQ(m.fitPoints.count[5], 4);
}

// Only the last quadratic fit feeds the charts; neither the repeated fit nor the resolution fit
// adds points, so each chart has 6 slits times 4 lines, 24 points.
TEST_F(PerSlitFit, ChartsShowTheLastWavelengthFitOnly) {
  PutAllSlits(4);
  FitSlitPolynomials(m, op, FitMode::Quadratic);
  FitSlitPolynomials(m, op, FitMode::Quadratic);
  FitSlitPolynomials(m, op, FitMode::Resolution);
  const Series& bySlit = m.controls.Chart1.Get(SeriesId::ResidualBySlit);
  const Series& byLine = m.controls.Chart2.Get(SeriesId::ResidualByLine);
  const Series& byStep = m.controls.Chart3.Get(SeriesId::ResidualByStep);
  const Series& byWavelength = m.controls.Chart4.Get(SeriesId::ResidualByWavelength);
  for (const Series* s : {&bySlit, &byLine, &byStep, &byWavelength})
    ASSERT_EQ(s->points.size(), 24u);
  // Slit 1, fit point 2 is the sixth point of every chart.
  const double e = m.fitPoints.wavelength[1][2] - m.fitPoints.fittedWavelength[1][2];
  EXPECT_EQ(bySlit.points[5].x, 1);
  EXPECT_EQ(byLine.points[5].x, 2);
  ExpectClose(byStep.points[5].x, m.scanTable.at(1, 2).centre, 1e-9);
  EXPECT_EQ(byWavelength.points[5].x, m.fitPoints.wavelength[1][2]);
  for (const Series* s : {&bySlit, &byLine, &byStep, &byWavelength}) {
    ExpectClose(s->points[5].y, e, 1e-12);
    EXPECT_TRUE(s->points[5].label.empty());
  }
  // Each chart draws its points in its own fixed colour.
  EXPECT_EQ(bySlit.points[5].colour, colours::kBlue);
  EXPECT_EQ(byLine.points[5].colour, colours::kGreen);
  EXPECT_EQ(byStep.points[5].colour, colours::kRed);
  EXPECT_EQ(byWavelength.points[5].colour, colours::kBlack);
}

TEST_F(PerSlitFit, OldConstantsAddTheStepDifferenceLine) {
  PutAllSlits(4);
  // With old constants loaded, the memo gains a third line giving, per line, the scan centre minus
  // the step at which the old constants put its wavelength.
  m.oldDcfLoaded = true;
  for (int slit = 0; slit < kSlitCount; ++slit)
    m.oldDcf.c[slit] = {2900.0 + 25.0 * slit, 0.0686, 1.2e-7};
  FitSlitPolynomials(m, op, FitMode::Quadratic);
  ASSERT_EQ(Memo(2).size(), 3u);
  const LineScan& scan = m.scanTable.at(2, 1);
  const double step = StepAtWavelength(m.oldDcf.c[2], scan.wavelength, 2);
  EXPECT_EQ(Memo(2)[2].substr(0, 9), Format("%+4.1f st.|", scan.centre - step));
  // Each field is 9 characters ("%+4.1f st.|"), four lines give 36.
  EXPECT_EQ(Memo(2)[2].size(), 4 * 9u);
}

TEST_F(PerSlitFit, JointCubicSkipsASlitWithoutLinesEnough) {
  m.controls.NewDsp.checked = true;
  // No cells at all: each of the six slits gets one warning and none is fitted.
  FitSlitPolynomials(m, op, FitMode::JointCubic);
  EXPECT_TRUE(Memo(0).empty());
  ASSERT_EQ(op.warnings.size(), 6u);
  EXPECT_EQ(op.warnings[0],
            "Slit 0 has no checked line: the cubic mode fits a slit from 2 checked lines or more "
            "(one for its offset, two for its line width), so slit 0 is not fitted.");
  EXPECT_TRUE(m.fitIncomplete);
}

TEST_F(PerSlitFit, ErrorsStopTheFit) {
  PutAllSlits(4);
  // This CalStep text raises a Conversion error and stops the fit.
  m.controls.CalStep.text = "13.8";
  EXPECT_EQ(test::KindThrown([&] { FitSlitPolynomials(m, op, FitMode::Quadratic); }),
            ErrorKind::Conversion);

  // In the cubic mode a slit of a single line has no line-width fit: skipped, not an error.
  m.controls.CalStep.text = "138";
  m.controls.NewDsp.checked = true;
  // Slit 3 is left with a single checked line.
  for (int slot = 2; slot <= 4; ++slot) GridBox(m, 3, slot).checked = false;
  // A sentinel row that must survive, showing that slit 3 got no resolution fit.
  m.polynomials.resolutionPolynomial[3] = {7, 7, 7};
  EXPECT_FALSE(test::KindThrown([&] { FitSlitPolynomials(m, op, FitMode::Resolution); }));
  EXPECT_EQ(m.polynomials.resolutionPolynomial[3], (std::array<double, 3>{7, 7, 7}));
}

}  // namespace
}  // namespace gc
