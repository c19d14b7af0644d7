/*
 * Tests how two dispersion-constants sets become per-slit difference series on Chart5, and how the
 * comparison choosers, the slit-0 and extended boxes, PrepareComparison and the picture export act
 * on that chart. The fixture sets dcf1, dcf2 and their names on a Model and calls
 * DrawDcfDifference directly. The other tests go through LoadComparisonFile or PrepareComparison,
 * with files written to a temporary directory. As the expectations show, each slit gets 101 points
 * at steps 0, 100, ..., 10000. Each point's x is the first file's wavelength and its y is the
 * difference measured in steps. SaveChartBitmap is driven by a ScriptedOperator that answers the
 * save dialogs in order, and by a writer callback that records each write.
 */
#include "dcf/comparison_chart.h"

#include <cmath>

#include "dcf/dcf_file.h"
#include "support/test_support.h"

namespace gc {
namespace {

using test::ScriptedOperator;
using test::TempDir;

// Six quadratics whose constant, linear and quadratic terms shift a little from slit to slit, with
// every quadratic term negative. They are the same values as SampleConstants in the file tests.
DispersionConstants Realistic() {
  DispersionConstants d;
  for (int slit = 0; slit < kSlitCount; ++slit) {
    d.c[slit] = {2900.0 + 33.5 * slit, 0.0712345 - 0.0001 * slit, -1.23e-07 * (slit + 1)};
  }
  return d;
}

class ComparisonChart : public ::testing::Test {
 protected:
  // The two names end up in the chart title as "first vs. second", which is why fixed paths are
  // set before drawing.
  void Compare(const DispersionConstants& first, const DispersionConstants& second) {
    m.dcf1 = first;
    m.dcf2 = second;
    m.dcf1Name = "/tests/dcf1.185";
    m.dcf2Name = "/tests/dcf2.185";
    DrawDcfDifference(m);
  }
  const Series& SlitSeries(int slit) const {
    return m.controls.Chart5.Get(SlitDifferenceSeries(slit));
  }
  Model m;
};

TEST_F(ComparisonChart, IdenticalFilesGiveFlatZeroLinesOverTheFirstFilesWavelengths) {
  const DispersionConstants d = Realistic();
  Compare(d, d);
  EXPECT_EQ(m.controls.Chart5.title, "/tests/dcf1.185 vs. /tests/dcf2.185");
  const Rgb pointColours[kSlitCount] = {colours::kPurple, colours::kOrange, colours::kBlue,
                                        colours::kBlack,  colours::kMaroon, colours::kRed};
  for (int slit = 0; slit < kSlitCount; ++slit) {
    const Series& s = SlitSeries(slit);
    // 101 points, one for each step 0, 100, ..., 10000 as computed two lines below.
    ASSERT_EQ(s.points.size(), 101u) << slit;
    for (std::size_t i = 0; i < s.points.size(); ++i) {
      const double step = 100.0 * i;
      const auto& c = d.c[slit];
      // Evaluated in the same order as c0 + c1 s + c2 s², so exact equality holds. For slit 0 at
      // step 100 this is 2900 + 7.12345 - 0.00123 = 2907.12222.
      EXPECT_EQ(s.points[i].x, c[0] + c[1] * step + c[2] * (step * step));
      EXPECT_EQ(s.points[i].y, 0.0);
      EXPECT_EQ(s.points[i].label, "");
      // Each slit has its own fixed point colour, the same for every point of its series.
      EXPECT_EQ(s.points[i].colour, pointColours[slit]);
    }
  }
  // Slit 0 is filled but hidden while "slit0" is unchecked; the axis ends at 3250 Angstrom.
  EXPECT_FALSE(SlitSeries(0).visible);
  // With the extended box unchecked, the axis ends at 3250 and its minimum is left free.
  EXPECT_EQ(m.controls.Chart5.bottom.fixedMax, 3250.0);
  EXPECT_FALSE(m.controls.Chart5.bottom.fixedMin.has_value());
}

TEST_F(ComparisonChart, AConstantTermLargerByOneStepsDispersionGivesOneStep) {
  DispersionConstants second = Realistic();
  // A straight line (c2 = 0), so one step of the second file's dispersion is exactly c1 = 0.0705
  // everywhere.
  second.c[2] = {3010.0, 0.0705, 0.0};
  DispersionConstants first = second;
  // Raising the constant term by c1 moves the first file's wavelength by exactly one step of the
  // second's dispersion, so every y is 1 within 1e-9.
  first.c[2][0] += first.c[2][1];
  first.c[5][0] -= 2 * first.c[5][1] + first.c[5][2];  // about two steps shorter
  Compare(first, second);
  for (const ChartPoint& p : SlitSeries(2).points) test::ExpectClose(p.y, 1.0, 1e-9);
  EXPECT_EQ(SlitSeries(2).points.size(), 101u);
  EXPECT_LT(SlitSeries(5).points.front().y, -1.99);
  // Slit 1 is the same in both sets, so even its last point stays exactly zero.
  EXPECT_EQ(SlitSeries(1).points.back().y, 0.0);
}

TEST_F(ComparisonChart, NoPointWhereTheFirstFilesWavelengthDoesNotChangeWithTheStep) {
  DispersionConstants first = Realistic();
  first.c[3] = {3000.0, 0.0, 0.0};  // no dispersion at all
  // c1 + c2 (2s + 1) = 0 at step 5000, exactly in binary.
  first.c[4] = {3000.0, 10001.0 / (1 << 20), -1.0 / (1 << 20)};
  Compare(first, Realistic());
  // A slit whose first-file wavelength is constant in the step yields no points at all.
  EXPECT_TRUE(SlitSeries(3).points.empty());
  const Series& slit4 = SlitSeries(4);
  // Only the point at step 5000, where the step-to-step change vanishes, is dropped, leaving 100
  // points. None of the points kept has an infinite or NaN difference.
  EXPECT_EQ(slit4.points.size(), 100u);
  for (const ChartPoint& p : slit4.points) {
    EXPECT_TRUE(std::isfinite(p.y));
    // The x the dropped point would have had: 3000 + 10001·5000/2^20 - 25e6/2^20.
    EXPECT_NE(p.x, first.c[4][0] + first.c[4][1] * 5000 + first.c[4][2] * 25e6);
  }
}

TEST_F(ComparisonChart, OnlyOneFileChosenDrawsNothingAndTheNextTitleCarriesBothNames) {
  TempDir dir;
  const std::string text =
      "3000 0.07 -1e-7 3033 0.07 -1e-7 3066 0.07 -1e-7 3100 0.07 -1e-7 "
      "3133 0.07 -1e-7 2970 0.07 -1e-7\n";
  const std::string a = dir.Write("dcfa.185", text);
  const std::string b = dir.Write("dcfb.185", text);
  const std::string empty = dir.Write("dcfempty.185", "no numbers here\n");
  // With only the first file loaded, nothing is drawn: the default title remains, no series has
  // points and the axis maximum stays unset.
  EXPECT_TRUE(LoadComparisonFile(m, ComparisonFile::First, a));
  EXPECT_EQ(m.controls.Chart5.title, "DCF1 - DCF2 vs wavelength");
  for (int slit = 0; slit < kSlitCount; ++slit) EXPECT_TRUE(SlitSeries(slit).points.empty());
  EXPECT_FALSE(m.controls.Chart5.bottom.fixedMax.has_value());

  // Once the second file is loaded, the chart is drawn and its title carries both full paths.
  EXPECT_TRUE(LoadComparisonFile(m, ComparisonFile::Second, b));
  EXPECT_EQ(m.controls.Chart5.title, a + " vs. " + b);
  EXPECT_EQ(SlitSeries(1).points.size(), 101u);

  // A first file without constants is refused: no name recorded, the drawing stays.
  Model fresh;
  fresh.dcf2 = m.dcf2;
  fresh.dcf2Name = b;
  EXPECT_FALSE(LoadComparisonFile(fresh, ComparisonFile::First, empty));
  EXPECT_EQ(fresh.dcf1Name, "");
  EXPECT_EQ(fresh.controls.Chart5.title, "DCF1 - DCF2 vs wavelength");
  // A valid first file then draws against the second set copied into fresh.
  EXPECT_TRUE(LoadComparisonFile(fresh, ComparisonFile::First, a));
  EXPECT_EQ(fresh.controls.Chart5.title, a + " vs. " + b);
}

TEST_F(ComparisonChart, SlitZeroAndExtendedBoxesChangeOnlyVisibilityAndAxis) {
  m.controls.extended.checked = true;
  extendedClick(m);  // before any file
  // The extended box sets the axis maximum to 3630 even before any data is drawn.
  EXPECT_EQ(m.controls.Chart5.bottom.fixedMax, 3630.0);

  Compare(Realistic(), Realistic());
  // Drawing keeps the axis range that the extended box chose.
  EXPECT_EQ(m.controls.Chart5.bottom.fixedMax, 3630.0);
  m.controls.showSlit0.checked = true;
  showSlit0Click(m);
  EXPECT_TRUE(SlitSeries(0).visible);
  // Toggling slit 0 only changes visibility; its 101 points stay filled both ways.
  EXPECT_EQ(SlitSeries(0).points.size(), 101u);
  m.controls.extended.checked = false;
  extendedClick(m);
  EXPECT_EQ(m.controls.Chart5.bottom.fixedMax, 3250.0);
  m.controls.showSlit0.checked = false;
  showSlit0Click(m);
  EXPECT_FALSE(SlitSeries(0).visible);
  EXPECT_EQ(SlitSeries(0).points.size(), 101u);
}

TEST(PrepareComparison, FillsTheChartFromTwoPathsOrSaysWhyNot) {
  TempDir dir;
  const std::string text =
      "3000 0.07 -1e-7 3033 0.07 -1e-7 3066 0.07 -1e-7 3100 0.07 -1e-7 "
      "3133 0.07 -1e-7 2970 0.07 -1e-7\n";
  const std::string a = dir.Write("dcfa.185", text);
  const std::string notDcf = dir.Write("notes.txt", "calibration notes\n");
  {
    Model m;
    // The last two arguments stand for the slit-0 and extended boxes. With both true, slit 0 is
    // shown and the axis ends at 3630.
    const Result<void> prepared = PrepareComparison(m, a, a, true, true);
    ASSERT_TRUE(prepared) << prepared.error();
    EXPECT_EQ(m.controls.Chart5.title, a + " vs. " + a);
    EXPECT_TRUE(m.controls.Chart5.Get(SeriesId::Slit0Difference).visible);
    EXPECT_EQ(m.controls.Chart5.bottom.fixedMax, 3630.0);
    EXPECT_EQ(m.controls.Chart5.Get(SeriesId::Slit5Difference).points.size(), 101u);
  }
  {
    Model m;
    const Result<void> prepared =
        PrepareComparison(m, a, (dir.path() / "missing").string(), false, false);
    const std::string& error = prepared.error();
    EXPECT_FALSE(prepared);
    EXPECT_NE(error.find("cannot be opened"), std::string::npos) << error;
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
  }
  {
    Model m;
    // A first path without the constants layout gives an error naming that path.
    const Result<void> prepared = PrepareComparison(m, notDcf, a, false, false);
    const std::string& error = prepared.error();
    EXPECT_FALSE(prepared);
    EXPECT_NE(error.find(notDcf), std::string::npos) << error;
  }
}

TEST(SaveChartBitmap, AsksThroughItsOwnSaveDialogAndWritesTheComparisonChart) {
  Model m;
  m.controls.Files.directory = "/data/test185";
  m.controls.Chart5.title = "drawn";
  ScriptedOperator op;
  std::vector<std::pair<std::string, std::string>> written;
  const ChartBitmapWriter writer = [&](const Chart& chart, const std::string& path) {
    written.emplace_back(chart.title, path);
  };
  // The answers are consumed in order: cancel, a path, cancel. That makes three dialogs and one
  // write.
  op.saveAnswers = {std::nullopt, "/data/out/diff.svg", std::nullopt};
  SaveChartBitmap(m, op, writer);
  // A cancelled dialog writes nothing.
  EXPECT_TRUE(written.empty());
  SaveChartBitmap(m, op, writer);
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0], (std::pair<std::string, std::string>{"drawn", "/data/out/diff.svg"}));
  SaveChartBitmap(m, op, writer);
  // Every call opens a dialog, including the one after a cancel.
  ASSERT_EQ(op.saveDialogs.size(), 3u);
  for (const FileDialogSettings& s : op.saveDialogs) {
    EXPECT_EQ(s.title, "Save the chart as a picture");
    EXPECT_EQ(s.filterMask, "*.png *.svg *.pdf *.bmp");
    EXPECT_TRUE(s.confirmOverwrite);
  }
  // The first dialog offers dcfdiff.png in the file browser's directory.
  EXPECT_EQ(op.saveDialogs[0].fileName, "dcfdiff.png");
  EXPECT_EQ(op.saveDialogs[0].initialDirectory, "/data/test185");
  // The next time it opens on the picture saved last.
  EXPECT_EQ(op.saveDialogs[2].fileName, "/data/out/diff.svg");
  // A full path, which on Windows names the drive too.
  EXPECT_EQ(op.saveDialogs[2].initialDirectory, std::filesystem::absolute("/data/out").string());
  // The export uses only save dialogs.
  EXPECT_TRUE(op.openDialogs.empty());
}

}  // namespace
}  // namespace gc
