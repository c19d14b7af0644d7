#include "report/run_record.h"

#include <nlohmann/json.hpp>

#include "report/umkehr_constants.h"
#include "report_fixture.h"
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
  const json& point = r["fitPoints"][4];  // slit 1, slot 6
  EXPECT_EQ(point["slit"], 1);
  EXPECT_EQ(point["slot"], 6);
  EXPECT_EQ(point["file"], "");
  EXPECT_EQ(point["wavelength"], 3021.5);
  EXPECT_EQ(point["centre"], 2075.5);
  EXPECT_EQ(point["correctedCentre"], 2076.5);
  EXPECT_NEAR(point["residual"].get<double>(), -0.0101, 1e-9);
  ASSERT_EQ(r["slits"].size(), 6u);
  EXPECT_EQ(r["slits"][5]["dispersion"].size(), 4u);
  EXPECT_EQ(r["slits"][5]["derivedQuadratic"].size(), 3u);
  EXPECT_EQ(r["slits"][5]["resolution"], json({5.4, 0.00021}));
  EXPECT_EQ(r["offsetCorrections"][3], 0.0789);
  EXPECT_EQ(r["absorptionSummary"]["ozone"], -0.3743);
  ASSERT_EQ(r["operationalBlocks"].size(), 3u);
  EXPECT_EQ(r["operationalBlocks"][0]["calStep"], 137);
  EXPECT_EQ(r["operationalBlocks"][2]["newOzoneWeights"].size(), 6u);
  const UmkehrPositions u = ComputeUmkehrPositions(*m, ReadSaveSettings(*m));
  EXPECT_EQ(r["umkehr"]["umkOffset"], u.umkOffset);
  EXPECT_EQ(r["umkehr"]["no2Switch"], u.no2Switch);
  EXPECT_EQ(r["savedFiles"], json({"a", "b"}));
}

TEST(RunRecord, WithoutAnAbsorptionLineTheSummaryIsNull) {
  auto m = QuadraticRun();
  m->controls.Absorp.lines.clear();
  EXPECT_TRUE(json::parse(RunRecordJson(*m, RunFacts{}))["absorptionSummary"].is_null());
}

}  // namespace
}  // namespace gc::test
