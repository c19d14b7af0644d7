/*
 * Parses the JSON run record built from the fixture's runs and checks it against the model and the
 * report code. The record holds the save settings, each fit point with its corrected centre and
 * residual, and each slit's polynomials. It also carries the absorption, operational and Umkehr
 * figures, which must equal what the text reports compute and print.
 */
#include "report/run_record.h"

#include <nlohmann/json.hpp>

#include "absorption/absorption_summary.h"
#include "report/umkehr_constants.h"
#include "report_fixture.h"
#include "shell/line_grid.h"
#include "support/test_support.h"

namespace gc::test {
namespace {

using nlohmann::json;

TEST(RunRecord, HoldsSettingsPointsPolynomialsAndTheReportsFigures) {
  auto m = CubicRun();
  const json r = json::parse(RunRecordJson(*m, {.savedFiles = {"a", "b"}}));
  EXPECT_EQ(r["settings"]["zero"], 2669.0);
  EXPECT_EQ(r["settings"]["stepCorrection"], 1);
  EXPECT_EQ(r["settings"]["ozoneTable"], "Serdyuchenko");
  ASSERT_EQ(r["fitPoints"].size(), 16u);
  // Points follow AddFitPoints' order. Slit 0 fills indices 0 to 2 and slit 1's slot 3 index 3, so
  // index 4 is slot 6 with its empty file name.
  const json& point = r["fitPoints"][4];  // slit 1, slot 6
  EXPECT_EQ(point["slit"], 1);
  EXPECT_EQ(point["slot"], 6);
  EXPECT_EQ(point["file"], "");
  EXPECT_EQ(point["wavelength"], 3021.5);
  EXPECT_EQ(point["centre"], 2075.5);
  // Centre 2075.5 plus StepCorrection 1. The residual is the given 3021.5 minus the fitted
  // 3021.5101.
  EXPECT_EQ(point["correctedCentre"], 2076.5);
  EXPECT_NEAR(point["residual"].get<double>(), -0.0101, 1e-9);
  ASSERT_EQ(r["slits"].size(), 6u);
  EXPECT_EQ(r["slits"][5]["dispersion"].size(), 4u);
  EXPECT_EQ(r["slits"][5]["derivedQuadratic"].size(), 3u);
  // 4.9 + 0.1·5 = 5.4 with slope 0.00021; two terms because resolutionTermCount is 2.
  EXPECT_EQ(r["slits"][5]["resolution"], json({5.4, 0.00021}));
  EXPECT_EQ(r["offsetCorrections"][3], 0.0789);
  EXPECT_EQ(r["absorptionSummary"]["fullPrecision"]["ozone"], ComputeAbsorptionFigures(*m).ozone);
  ASSERT_EQ(r["operationalBlocks"].size(), 3u);
  EXPECT_EQ(r["operationalBlocks"][0]["calStep"], 137);
  EXPECT_EQ(r["operationalBlocks"][2]["newOzoneWeights"].size(), 6u);
  const UmkehrPositions u = ComputeUmkehrPositions(*m, ReadSaveSettings(*m));
  EXPECT_EQ(r["umkehr"]["umkOffset"], u.umkOffset);
  EXPECT_EQ(r["umkehr"]["no2Switch"], u.no2Switch);
  // The Umkehr blocks' steps are absolute, as the operational blocks' are; the first block lies
  // at the operational block of the cal step.
  EXPECT_EQ(r["umkehr"]["first"]["offset"], 138);
  EXPECT_EQ(r["umkehr"]["first"]["step"], r["operationalBlocks"][1]["step"]);
  EXPECT_EQ(r["umkehr"]["second"]["offset"], u.umkOffset);
  // The second block's absolute step is ZERO 2669 plus UmkOffset.
  EXPECT_EQ(r["umkehr"]["second"]["step"], 2669 + u.umkOffset);
  EXPECT_TRUE(r["settings"]["dcfName"].is_null());
  EXPECT_EQ(r["savedFiles"], json({"a", "b"}));
}

// The figures of the Abs. line are the numbers its text shows, field for field.
TEST(RunRecord, AbsorptionFiguresAreTheNumbersTheLineShows) {
  const auto m = CubicRun();
  const json a = json::parse(RunRecordJson(*m, RunFacts{}))["absorptionSummary"];
  // Nine fields: six wavelengths, then the ozone, SO2 and ozone-in-SO2 sums.
  const std::vector<std::string> fields = SummaryFields(a["line"]);
  ASSERT_EQ(fields.size(), 9u) << a["line"];
  std::vector<double> shown = a["wavelengths"];
  for (const char* sum : {"ozone", "so2", "ozoneInSo2"}) shown.push_back(a[sum]);
  for (std::size_t i = 0; i < fields.size(); ++i)
    EXPECT_EQ(shown[i], std::stod(fields[i])) << fields[i];
}

TEST(RunRecord, WithoutAnAbsorptionLineTheSummaryIsNull) {
  auto m = QuadraticRun();
  // ClearClick leaves the model without an absorption line, so the record writes null rather than
  // empty figures.
  ClearClick(*m);
  EXPECT_TRUE(json::parse(RunRecordJson(*m, RunFacts{}))["absorptionSummary"].is_null());
}

}  // namespace
}  // namespace gc::test
