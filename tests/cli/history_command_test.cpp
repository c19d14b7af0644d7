#include "cli/history_command.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "fit/simulator.h"
#include "support/test_support.h"

namespace gc {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

struct HistoryResult {
  int status;
  std::string out, err;
};

HistoryResult History(HistoryOptions options, const std::string& stdinText = "") {
  options.jobs = 2;
  std::istringstream in(stdinText);
  std::ostringstream out, err;
  const int status = RunHistoryCommand(options, BatchHooks{}, in, out, err);
  return {status, out.str(), err.str()};
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

json ReadJson(const std::string& path) {
  return json::parse(ReadFile(path));
}

// A simulated test of `instrument` first scanned on day `day` of `year`, its wavelength scale
// shifted by `shift` Angstrom.
std::string Simulated(const test::TempDir& dir, const std::string& name, const char* instrument,
                      int year, int day, double shift, std::uint64_t seed) {
  SimulationSettings settings;
  settings.instrument = instrument;
  settings.year = year;
  settings.dayOfYear = day;
  settings.wavelengthShift = shift;
  settings.seed = seed;
  const std::string path = (dir.path() / name).string();
  WriteSimulatedTest(path, settings);
  return path;
}

std::vector<std::string> CsvCells(const std::string& line) {
  std::vector<std::string> cells(1);
  for (char c : line) {
    if (c == ',')
      cells.emplace_back();
    else
      cells.back() += c;
  }
  return cells;
}

// Two instruments listed interleaved and out of date order: one whose scale jumps by 0.05 A
// between its second and third test, one that drifts by 0.02 A a year.
TEST(History, FindsAKnownShiftAndAKnownDriftOfInterleavedInstruments) {
  test::TempDir dir;
  std::vector<std::string> dirs;
  const double jump[] = {0, 0, 0.05, 0.05};
  for (int i = 3; i >= 0; --i) {
    dirs.push_back(Simulated(dir, "a" + std::to_string(i), "301", 2018 + i, 100, jump[i], 11 + i));
    dirs.push_back(Simulated(dir, "b" + std::to_string(i), "302", 2018 + i, 200, 0.02 * i, 21 + i));
  }
  HistoryOptions options;
  options.directories = dirs;
  options.json = (dir.path() / "h.json").string();
  options.csv = (dir.path() / "h.csv").string();
  const HistoryResult r = History(options);
  ASSERT_EQ(r.status, 0) << r.err;
  const json h = ReadJson(options.json);
  EXPECT_EQ(h["schemaVersion"], 2);
  ASSERT_EQ(h["instruments"].size(), 2u);

  const json& a = h["instruments"][0];
  EXPECT_EQ(a["instrument"], "301");
  ASSERT_EQ(a["tests"].size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(a["tests"][i]["folder"], "a" + std::to_string(i));
    EXPECT_EQ(a["tests"][i]["status"], "ok");
    EXPECT_EQ(a["tests"][i]["record"]["settings"]["instrumentNumber"], "301");
  }
  ASSERT_EQ(a["pairs"].size(), 3u);
  for (int p = 0; p < 3; ++p) {
    const json& c = a["pairs"][p]["comparison"];
    const double made = jump[p + 1] - jump[p];
    EXPECT_EQ(c["significant"], made != 0) << "pair " << p << ": " << c["verdict"];
    for (int s = 0; s < 6; ++s)
      EXPECT_NEAR(c["differences"][s].get<double>(), made,
                  4 * c["combinedUncertainties"][s].get<double>())
          << "pair " << p << " slit " << s;
    // The history evaluates with the cubic mode unless --quadratic is given.
    EXPECT_EQ(c["representation"]["old"], "cubic fit of the old test");
    EXPECT_TRUE(a["pairs"][p]["constantsChanged"].is_null());
  }
  EXPECT_NEAR(a["pairs"][1]["years"].get<double>(), 1.0, 0.01);
  // The step between the second and the third test explains the scale's history.
  EXPECT_EQ(a["drift"]["result"], "jump") << a["drift"]["verdict"];
  EXPECT_EQ(a["drift"]["jumpBetween"], json::array({"a1", "a2"}));

  const json& b = h["instruments"][1];
  EXPECT_EQ(b["instrument"], "302");
  const json& drift = b["drift"];
  ASSERT_TRUE(drift.is_object());
  EXPECT_EQ(drift["step"], b["tests"][3]["step"]);
  EXPECT_TRUE(drift["significant"]);
  EXPECT_EQ(drift["result"], "drift") << drift["verdict"];
  for (int s = 0; s < 6; ++s)
    EXPECT_NEAR(drift["slits"][s]["rate"].get<double>(), 0.02,
                4 * drift["slits"][s]["u"].get<double>())
        << "slit " << s;

  // The table: each instrument's block, the verdicts and the totals.
  EXPECT_NE(r.out.find("== Instrument 301: 4 tests =="), std::string::npos);
  EXPECT_NE(r.out.find("differs significantly"), std::string::npos);
  EXPECT_NE(r.out.find("The wavelength scale drifts ("), std::string::npos);
  EXPECT_NE(r.out.find("tests 8, evaluated 8, excluded 0, failed 0, pairs 6"), std::string::npos);

  // The CSV: a row per test and per pair, every row as wide as the header.
  std::istringstream csv(ReadFile(options.csv));
  std::string header, line;
  std::getline(csv, header);
  const std::size_t width = CsvCells(header).size();
  int tests = 0, pairs = 0;
  while (std::getline(csv, line)) {
    const auto cells = CsvCells(line);
    EXPECT_EQ(cells.size(), width) << line;
    tests += cells[0] == "test";
    pairs += cells[0] == "pair";
  }
  EXPECT_EQ(tests, 8);
  EXPECT_EQ(pairs, 6);
}

// A test without header values (no header file, no trailers that give ZERO and CalStep) is never
// evaluated on the window's defaults: it is listed with the reason and the pairs pass over it,
// unless ZERO and the cal step are given. One whose scans' trailers give them is evaluated.
TEST(History, ATestWithoutAHeaderIsListedAndLeftOutUnlessTheStepsAreGiven) {
  test::TempDir dir;
  std::vector<std::string> dirs;
  for (int i = 0; i < 3; ++i)
    dirs.push_back(Simulated(dir, "t" + std::to_string(i), "303", 2020 + i, 50, 0, 31 + i));
  fs::remove(fs::path(dirs[1]) / "dsp.303");
  HistoryOptions withTrailers;
  withTrailers.directories = dirs;
  withTrailers.json = (dir.path() / "t.json").string();
  ASSERT_EQ(History(withTrailers).status, 0);
  EXPECT_EQ(ReadJson(withTrailers.json)["instruments"][0]["tests"][1]["status"], "ok");
  // Older scans end at "eof".
  for (const auto& e : fs::directory_iterator(dirs[1])) {
    std::ifstream in(e.path(), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const auto eof = text.find("eof");
    if (eof == std::string::npos) continue;
    std::ofstream(e.path(), std::ios::binary) << text.substr(0, eof) << "eof\r\n";
  }
  HistoryOptions options;
  options.directories = dirs;
  options.json = (dir.path() / "h.json").string();
  HistoryResult r = History(options);
  ASSERT_EQ(r.status, 0) << r.err;
  json h = ReadJson(options.json)["instruments"][0];
  EXPECT_EQ(h["tests"][1]["status"], "excluded");
  EXPECT_NE(h["tests"][1]["reason"].get<std::string>().find("no header file dsp.303"),
            std::string::npos);
  EXPECT_TRUE(h["tests"][1]["wavelengths"].is_null());
  ASSERT_EQ(h["pairs"].size(), 1u);
  EXPECT_EQ(h["pairs"][0]["earlier"]["folder"], "t0");
  EXPECT_EQ(h["pairs"][0]["later"]["folder"], "t2");
  EXPECT_TRUE(h["drift"].is_null());
  EXPECT_NE(r.out.find("excluded  no header file dsp.303"), std::string::npos);
  EXPECT_NE(r.out.find("evaluated 2, excluded 1"), std::string::npos);

  options.processing.zero = {"2669"};
  options.processing.calStep = {"138"};
  r = History(options);
  ASSERT_EQ(r.status, 0) << r.err;
  h = ReadJson(options.json)["instruments"][0];
  EXPECT_EQ(h["tests"][1]["status"], "ok");
  EXPECT_EQ(h["pairs"].size(), 2u);
  // Three tests: only the pairs are judged.
  EXPECT_TRUE(h["drift"].is_null());

  // The typed values are those of the test without header values only: the others keep their
  // own, whatever is typed.
  options.processing.calStep = {"200"};
  ASSERT_EQ(History(options).status, 0);
  h = ReadJson(options.json)["instruments"][0];
  EXPECT_EQ(h["tests"][0]["calStep"], "138");
  EXPECT_EQ(h["tests"][1]["calStep"], "200");
  EXPECT_EQ(h["tests"][2]["calStep"], "138");
}

// The constants file in a test's folder is the constants in force at that test.
TEST(History, TellsWhetherTheConstantsInForceChanged) {
  test::TempDir dir;
  std::vector<std::string> dirs;
  for (int i = 0; i < 3; ++i)
    dirs.push_back(Simulated(dir, "t" + std::to_string(i), "304", 2020 + i, 50, 0, 41 + i));
  std::string constants;
  for (int s = 0; s < 6; ++s) constants += "3000.0 0.065 1.0e-6\n";
  std::string other = constants;
  other[3] = '1';  // 3001.0
  WriteFile(fs::path(dirs[0]) / "DCF05019.304", constants);
  WriteFile(fs::path(dirs[1]) / "dcf05020.304", constants);
  WriteFile(fs::path(dirs[2]) / "dcf05021.304", other);
  HistoryOptions options;
  options.directories = dirs;
  options.json = (dir.path() / "h.json").string();
  const HistoryResult r = History(options);
  ASSERT_EQ(r.status, 0) << r.err;
  const json h = ReadJson(options.json)["instruments"][0];
  EXPECT_EQ(h["pairs"][0]["constantsChanged"], false);
  EXPECT_EQ(h["pairs"][1]["constantsChanged"], true);
  EXPECT_NE(h["tests"][0]["constantsFile"].get<std::string>().find("DCF05019.304"),
            std::string::npos);
}

// The real tests are of different instruments: one test each, so no pair and no drift.
TEST(History, OneTestPerInstrumentHasNoPairAndNoDrift) {
  test::TempDir dir;
  HistoryOptions options;
  options.directories = {test::RealDataPath("test214_15_148"),
                         test::RealDataPath("test185_19_108")};
  options.json = "-";
  const HistoryResult r = History(options);
  ASSERT_EQ(r.status, 0) << r.err;
  const json h = json::parse(r.out);
  ASSERT_EQ(h["instruments"].size(), 2u);
  const char* order[] = {"185", "214"};
  for (int i = 0; i < 2; ++i) {
    const json& one = h["instruments"][i];
    EXPECT_EQ(one["instrument"], order[i]);
    EXPECT_EQ(one["tests"].size(), 1u);
    EXPECT_EQ(one["tests"][0]["status"], "ok");
    EXPECT_EQ(one["tests"][0]["wavelengths"].size(), 6u);
    EXPECT_TRUE(one["pairs"].empty());
    EXPECT_TRUE(one["drift"].is_null());
    EXPECT_EQ(one["noDrift"],
              "a drift needs 4 evaluated, dated tests; there is 1, and with so few nothing "
              "tells a jump from a drift: only the pairs are judged");
  }
  // With the record on standard output the table goes to the error stream.
  EXPECT_NE(r.err.find("none: fewer than two evaluated tests"), std::string::npos);
}

TEST(History, BadUsageIsRefusedBeforeAnyWork) {
  test::TempDir dir;
  const std::string real = test::RealDataPath("test185_19_108");
  struct Case {
    HistoryOptions options;
    std::string mistake;
  };
  std::vector<Case> cases(5);
  cases[0].options.processing.oldDcf = real + "/DSP.185";
  cases[0].mistake = "gratingcal: history --old-dcf ";
  cases[1].options.csv = "-";
  cases[1].options.json = "-";
  cases[1].mistake = "only one of them can go to standard output";
  cases[2].options.csv = (dir.path() / "x").string();
  cases[2].options.json = (dir.path() / "x").string();
  cases[2].mistake = "gratingcal: history --csv";
  cases[3].options.processing.zero = {"12x"};
  cases[3].mistake = "--zero 12x";
  cases[4].options.plot = (dir.path() / "p.txt").string();
  cases[4].mistake = "the extension gives the picture's format";
  for (Case& c : cases) {
    c.options.directories = {real};
    const HistoryResult r = History(c.options);
    EXPECT_EQ(r.status, 2) << c.mistake;
    EXPECT_NE(r.err.find(c.mistake), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  EXPECT_FALSE(fs::exists(dir.path() / "x"));
}

}  // namespace
}  // namespace gc
