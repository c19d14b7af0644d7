// How a run ends, as a pipeline sees it: the exit status, the message, and the JSON record with
// its documented shape.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/test_run.h"
#include "report/run_record.h"
#include "shell/text_file.h"
#include "support/test_support.h"

namespace gc {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

const std::string kReal185 = test::RealDataPath("test185_19_108");

// The test directory with only the named files of the real test 185.
void CopyScans(const fs::path& to, std::initializer_list<const char*> names) {
  for (const char* name : names) fs::copy_file(fs::path(kReal185) / name, to / name);
}

TEST(RunOutcome, FailuresGiveTheirStatusAndARecordThatSaysWhy) {
  test::TempDir empty, few, strange;
  CopyScans(few.path(), {"DSP.185", "W1010619.185", "W1110619.185", "W3110619.185"});
  // A scan that cannot be read, named with a byte that is not UTF-8.
  strange.Write(
      "w\xff"
      "1.185",
      "not a scan\r\n");
  const struct {
    std::string directory;
    std::string day;
    int status;
    std::string error;  // the start of the record's error, or "" for none
  } cases[] = {
      {kReal185, "", 0, ""},
      {kReal185, "107", 1, "no scan file was loaded from " + kReal185 + " for day 107: no file"},
      {empty.path().string(), "", 1, "no scan file was loaded"},
      {strange.path().string(), "", 1, "no scan file was loaded"},
      {few.path().string(), "", 1, "no slit could be fitted"},
  };
  for (const auto& c : cases) {
    test::TempDir out;
    ProcessOptions o;
    o.directory = c.directory;
    o.day = c.day;
    o.json = (out.path() / "run.json").string();
    const TestRun run = RunTest(o);
    EXPECT_EQ(run.status, c.status) << c.directory << run.messages;
    const std::string text = ReadWholeFile(o.json);
    const json record = json::parse(text);
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_EQ(record["status"], c.status == 0 ? "ok" : "failed");
    if (c.status == 0) {
      EXPECT_TRUE(record["error"].is_null());
      continue;
    }
    EXPECT_EQ(record["error"].get<std::string>().rfind(c.error, 0), 0u) << record["error"];
    EXPECT_NE(run.messages.find("gratingcal: error: " + run.error), std::string::npos);
    // Nothing fitted is null, never zero.
    EXPECT_TRUE(record["absorptionSummary"].is_null());
    EXPECT_TRUE(record["operationalBlocks"].is_null());
    EXPECT_TRUE(record["umkehr"].is_null());
    for (const json& slit : record["slits"]) EXPECT_TRUE(slit["dispersion"].is_null());
  }

  // The rejected files with their reasons, and the warnings.
  ProcessOptions o;
  o.directory = strange.path().string();
  const TestRun run = RunTest(o, RecordScope::Whole);
  const json record = json::parse(RunRecordText(*run.record));
  const json& rejected = record["rejectedFiles"];
  ASSERT_EQ(rejected.size(), 1u);
  EXPECT_EQ(rejected[0]["name"],
            "w\xef\xbf\xbd"
            "1.185");  // the stray byte replaced
  EXPECT_FALSE(rejected[0]["reason"].get<std::string>().empty());
  EXPECT_EQ(record["warnings"].size(), run.warnings.size());
}

// The kind of every field of a successful record, as the README describes them.
TEST(RunOutcome, RecordHasItsDocumentedShape) {
  test::TempDir out;
  ProcessOptions o;
  o.directory = kReal185;
  o.cubic = true;
  o.out = out.path().string();
  const TestRun run = RunTest(o, RecordScope::Whole);
  ASSERT_EQ(run.status, 0) << run.messages;
  const json record = json::parse(RunRecordText(*run.record));

  using Kind = json::value_t;
  const auto kindOf = [](const json& value) {
    return value.is_number() ? Kind::number_float : value.type();
  };
  const std::pair<const char*, Kind> fields[] = {
      {"/schemaVersion", Kind::number_float},
      {"/program/name", Kind::string},
      {"/program/version", Kind::string},
      {"/inputDirectory", Kind::string},
      {"/status", Kind::string},
      {"/error", Kind::null},
      {"/warnings", Kind::array},
      {"/rejectedFiles", Kind::array},
      {"/settings/zero", Kind::number_float},
      {"/settings/ozoneTemperature", Kind::number_float},
      {"/fitPoints/0/wavelength", Kind::number_float},
      {"/fitPoints/0/residual", Kind::number_float},
      {"/slits/5/dispersion/3", Kind::number_float},
      {"/slits/5/derivedQuadratic/2", Kind::number_float},
      {"/slits/5/resolution/1", Kind::number_float},
      {"/offsetCorrections/5", Kind::number_float},
      {"/absorptionSummary/line", Kind::string},
      {"/absorptionSummary/ozone", Kind::number_float},
      {"/absorptionSummary/fullPrecision/wavelengths/5", Kind::number_float},
      {"/absorptionSummary/fullPrecision/ozone", Kind::number_float},
      {"/operationalBlocks/8/ozoneSum", Kind::number_float},
      {"/umkehr/umkOffset", Kind::number_float},
      {"/umkehr/first/offset", Kind::number_float},
      {"/umkehr/first/step", Kind::number_float},
      {"/umkehr/first/wavelengths/0", Kind::number_float},
      {"/savedFiles/1", Kind::string},
  };
  for (const auto& [pointer, kind] : fields) {
    const json::json_pointer at(pointer);
    ASSERT_TRUE(record.contains(at)) << pointer;
    EXPECT_EQ(kindOf(record[at]), kind) << pointer;
  }
  EXPECT_EQ(record["schemaVersion"], kRunRecordSchemaVersion);
  EXPECT_EQ(record["program"]["name"], "gratingcal");
  EXPECT_EQ(fs::path(record["inputDirectory"].get<std::string>()), fs::path(kReal185));
  // The display text and the full-precision figure agree to the text's four decimals.
  const double shown = record["absorptionSummary"]["ozone"];
  const double full = record["absorptionSummary"]["fullPrecision"]["ozone"];
  EXPECT_LE(shown, full);
  EXPECT_LT(full - shown, 1e-4);
}

// A run that got through with an incomplete calibration is partial (status 0, "partial" in the
// record, saved with --save-partial); --strict makes it fail before anything is saved. The cubic
// mode fits the slits that have lines and says which it could not.
TEST(RunOutcome, IncompleteCalibrationsArePartialOrFailWithStrict) {
  std::vector<std::string> slit3;
  for (int slot = 1; slot <= 20; ++slot) slit3.push_back("3:" + std::to_string(slot));
  const struct {
    const char* what;
    std::vector<std::string> uncheck;
    const char* zero;
    bool cubic, strict;
    int status;
    const char* recordStatus;
    const char* says;  // in the messages
  } cases[] = {
      {"complete", {}, "", false, false, 0, "ok", ""},
      {"slit 3 removed", slit3, "", false, false, 0, "partial",
       "gratingcal: partial: slit 3 was not fitted, so the run has no absorption summary.\n"},
      {"slit 3 removed, strict", slit3, "", false, true, 1, "failed",
       "gratingcal: error: the calibration is incomplete (--strict): slit 3 was not fitted"},
      {"beyond the tables",
       {},
       "9999",
       false,
       false,
       0,
       "partial",
       "gratingcal: partial: Slit 1 at "},
      {"beyond the tables, strict", {}, "9999", true, true, 1, "failed", "(--strict): Slit 1 at "},
      {"cubic without the lines of slit 3", slit3, "", true, false, 0, "partial",
       "Warning! Slit 3 has no checked line: the cubic mode fits a slit from 2 checked lines or "
       "more"},
  };
  for (const auto& c : cases) {
    test::TempDir out;
    ProcessOptions o;
    o.directory = kReal185;
    o.uncheck = c.uncheck;
    if (*c.zero) o.zero = {c.zero};
    o.cubic = c.cubic;
    o.strict = c.strict;
    o.savePartial = true;  // a save without every slit is refused otherwise (tested elsewhere)
    o.out = out.path().string();
    o.json = (out.path() / "run.json").string();
    const TestRun run = RunTest(o);
    EXPECT_EQ(run.status, c.status) << c.what << run.messages;
    EXPECT_NE(run.messages.find(c.says), std::string::npos) << c.what << run.messages;
    const json record = json::parse(ReadWholeFile(o.json));
    EXPECT_EQ(record["status"], c.recordStatus) << c.what;
    EXPECT_EQ(fs::exists(out.path() / "lf"), c.status == 0) << c.what;  // strict saves nothing
    if (*c.zero && c.status == 0) {
      // The sums that the tables cannot give are null, never 0.
      const json& full = record["absorptionSummary"]["fullPrecision"];
      EXPECT_TRUE(full["ozone"].is_null()) << full;
      EXPECT_TRUE(full["so2"].is_null()) << full;
      EXPECT_NE(record["absorptionSummary"]["line"].get<std::string>().find("  n/a  n/a  n/a"),
                std::string::npos);
    }
  }
}

}  // namespace
}  // namespace gc
