#include "report/calibration_summary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "process/processing_driver.h"
#include "scan/file_browser.h"
#include "support/test_support.h"

namespace gc {
namespace {

// The scan days come from the stored scans' names: day and year after the line number and the
// slit digit, one character later for a two-digit line number.
TEST(ScanDaysTest, ReadFromTheStoredNames) {
  struct Case {
    std::vector<std::string> names;
    std::string days;
  };
  const Case cases[] = {
      {{"W1010619.185"}, "106 of 2019"},
      {{"W1010619.185", "W11410819.185", "w2210619.185"}, "106, 108 of 2019"},
      {{"W3036598.017", "W3000101.017"}, "365 of 1998; 001 of 2001"},
      // Names that carry no day in their place are left out.
      {{"wabc.185", "W10106XY.185", "W1.1"}, ""},
  };
  for (const Case& c : cases) {
    auto m = std::make_unique<Model>();
    int slot = 1;
    for (const std::string& name : c.names) {
      m->scanTable.at(0, slot).wavelength = 3000;
      m->fileNames[0][slot++] = name;
    }
    // A name left in an emptied cell does not count.
    m->fileNames[1][1] = "W1110720.185";
    EXPECT_EQ(ScanDays(*m), c.days) << c.names.front();
  }
}

// The bundled sample test, processed in the given mode.
std::unique_ptr<Model> Processed(bool cubic) {
  auto m = std::make_unique<Model>();
  test::ScriptedOperator op;
  ChangeDirectory(*m, GC_EXAMPLES_DIR "/real185");
  LoadListedFiles(*m, op);
  m->controls.NewDsp.checked = cubic;
  ProcessClick(*m, op);
  return m;
}

// The new calibration names both coefficient sets of a cubic run, each with its own wavelength
// at the ozone step; a quadratic run has one set.
TEST(CalibrationSummaryTest, NewCalibrationOfBothModes) {
  for (const bool cubic : {false, true}) {
    SCOPED_TRACE(cubic ? "cubic" : "quadratic");
    auto m = Processed(cubic);
    const CalibrationSummary s = SummariseCalibration(*m);
    ASSERT_TRUE(s.calibration);
    const NewCalibration& c = *s.calibration;
    EXPECT_EQ(c.cubic.has_value(), cubic);
    for (int slit = 0; slit < kSlitCount; ++slit) {
      EXPECT_EQ(c.fitWavelength[slit], s.uncertainty->slits[slit].wavelength);
      EXPECT_EQ(c.fitWavelength[slit], s.absorption->wavelength[slit]);
      const auto& q = c.constants[slit];
      const double step = s.measurementStep;
      EXPECT_NEAR(c.constantsWavelength[slit], q[0] + q[1] * step + q[2] * step * step, 1e-6);
      if (!cubic) {
        EXPECT_EQ(c.constantsWavelength[slit], c.fitWavelength[slit]);
      }
    }
  }
}

// A cubic run against the constants of a quadratic file a quarter Angstrom above its economised
// quadratic: the table and the chart both take the cubic against the file, so at the ozone step
// the chart's difference is the table's, and that includes the economised quadratic's offset.
TEST(CalibrationSummaryTest, ComparisonChartDrawsTheTablesDifferences) {
  auto m = Processed(true);
  m->oldDcf = NewConstants(*m);
  for (auto& row : m->oldDcf.c) row[0] += 0.25;
  m->oldDcfLoaded = true;
  m->controls.OldDCFname.text = "dcf.old";
  const CalibrationSummary s = SummariseCalibration(*m);
  ASSERT_TRUE(s.comparison);
  EXPECT_EQ(s.oldKind, "Old constants");
  const CalibrationUncertainty& u = *s.uncertainty;
  ASSERT_TRUE(u.economisedOffset);
  for (int slit = 0; slit < kSlitCount; ++slit) {
    SCOPED_TRACE(slit);
    const SlitComparison& row = s.comparison->slits[slit];
    EXPECT_EQ(row.difference, u.comparison->difference[slit]);
    ASSERT_TRUE(row.difference && row.differenceSteps);
    EXPECT_NEAR(*row.difference, -0.25 - (*u.economisedOffset)[slit], 1e-9);
    EXPECT_EQ(row.z, u.comparison->z[slit]);
    const ComparisonCurve& curve = s.comparison->curves[slit];
    EXPECT_GT(curve.points.size(), 10u);
    int atStep = 0;
    for (const auto& [w, d] : curve.points)
      if (w == row.newWavelength) {
        ++atStep;
        EXPECT_EQ(d, *row.differenceSteps);
      }
    EXPECT_EQ(atStep, 1);
    // The slit's dispersion is some 0.07 Angstrom a step.
    EXPECT_NEAR(*row.differenceSteps * 0.07, *row.difference, 0.2 * std::fabs(*row.difference));
    // The chart: a line per slit, then the table's figures at the step as points.
    const Chart& chart = s.comparison->chart;
    ASSERT_EQ(chart.series.size(), kSlitCount + 1u);
    EXPECT_EQ(chart.series[slit].points.size(), curve.points.size());
    const ChartPoint& mark = chart.series[kSlitCount].points[slit];
    EXPECT_EQ(mark.x, row.newWavelength);
    EXPECT_EQ(mark.y, row.differenceSteps);
  }
}

// The report's charts as data: the residual charts titled for paper, the candidates with the
// present cal step apart in red, and every stored scan with a title naming its file, slit and line.
TEST(CalibrationSummaryTest, ChartsOfTheReport) {
  auto m = Processed(false);
  m->controls.CalStep.text = "140";
  const CalibrationSummary s = SummariseCalibration(*m);
  EXPECT_EQ(s.presentCalStep, 140);

  const char* bottoms[] = {"Slit", "Line slot", "Step", "Wavelength (Å)"};
  for (int i = 0; i < 4; ++i) {
    const Chart& chart = s.residualCharts[i];
    EXPECT_EQ(chart.bottom.title, bottoms[i]);
    EXPECT_EQ(chart.title.find("Fitiing"), std::string::npos) << chart.title;
    std::size_t points = 0;
    for (const Series& series : chart.series) points += series.points.size();
    EXPECT_GT(points, 20u) << bottoms[i];
  }

  ASSERT_FALSE(s.candidates.empty());
  const Chart& candidates = s.candidateChart;
  ASSERT_EQ(candidates.series.size(), 3u);
  EXPECT_EQ(candidates.series[0].points.size(), s.candidates.size());
  ASSERT_EQ(candidates.series[2].points.size(), 1u);
  EXPECT_EQ(candidates.series[2].points[0].x, 140);
  EXPECT_EQ(candidates.series[2].points[0].colour, colours::kRed);
  EXPECT_EQ(candidates.series[1].points.size(), s.candidates.size() - 1);

  int scans = 0;
  for (int slit = 0; slit < kSlitCount; ++slit)
    for (const ReportLine& line : s.lines[slit]) {
      ++scans;
      EXPECT_EQ(line.scan.title, line.file + " · slit " + std::to_string(slit) + " · line " +
                                     std::to_string(line.slot));
      EXPECT_FALSE(line.scan.series.empty());
      for (const Series& series : line.scan.series) EXPECT_TRUE(series.title.empty());
    }
  EXPECT_GT(scans, 30);
  // Neighbouring scans are different charts.
  EXPECT_NE(s.lines[0][0].scan.series[0].points.front().y,
            s.lines[0][1].scan.series[0].points.front().y);
}

// The run's notes: a refused scan's warning is told with the scan, not again among the warnings.
TEST(CalibrationSummaryTest, RunNotes) {
  auto m = Processed(false);
  EXPECT_FALSE(SummariseCalibration(*m).notes);
  const RunNotes notes{{{"wbad.185", "wbad.185 is not a scan file."}},
                       {"wbad.185 is not a scan file.", "Step 2749 is far off."}};
  const CalibrationSummary s = SummariseCalibration(*m, &notes);
  ASSERT_TRUE(s.notes);
  EXPECT_EQ(s.notes->refusedScans.size(), 1u);
  EXPECT_EQ(s.notes->warnings, std::vector<std::string>{"Step 2749 is far off."});
  EXPECT_TRUE(s.uncheckedLines.empty());
  EXPECT_EQ(s.quality.rfind("Quality: ", 0), 0u);
}

}  // namespace
}  // namespace gc
