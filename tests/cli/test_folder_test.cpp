// What the commands over many tests take a test folder to be: one folder however often and
// under whatever names it is listed, dated by the scans its load stores, and no test at all when
// its scans belong to two instruments. History and campaign agree on each.
#include "cli/test_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/campaign_command.h"
#include "cli/history_command.h"
#include "cli/process_command.h"
#include "fit/simulator.h"
#include "shell/text_file.h"
#include "support/test_support.h"

namespace gc {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

struct Outcome {
  int status;
  std::string out, err;
};

Outcome History(HistoryOptions options, const std::string& list = "") {
  options.jobs = 2;
  std::istringstream in(list);
  std::ostringstream out, err;
  const int status = RunHistoryCommand(options, BatchHooks{}, in, out, err);
  return {status, out.str(), err.str()};
}

Outcome Campaign(CampaignOptions options, const std::string& list = "") {
  options.jobs = 2;
  std::istringstream in(list);
  std::ostringstream out, err;
  const int status = RunCampaignCommand(options, BatchHooks{}, in, out, err);
  return {status, out.str(), err.str()};
}

// A simulated test of instrument `instrument` whose first scans are of day 100 of `year` (the
// lines from 10 on are scanned on day 101).
std::string Simulated(const test::TempDir& dir, const std::string& name, int year,
                      const char* instrument = "501") {
  SimulationSettings settings;
  settings.instrument = instrument;
  settings.year = year;
  settings.dayOfYear = 100;
  settings.seed = static_cast<std::uint64_t>(year);
  const std::string path = (dir.path() / name).string();
  WriteSimulatedTest(path, settings);
  return path;
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(TestFolder, OneFolderListedUnderManyNamesIsOneTest) {
  test::TempDir dir;
  const std::string t0 = Simulated(dir, "t0", 2019), t1 = Simulated(dir, "t1", 2020),
                    t2 = Simulated(dir, "t2", 2021);
  fs::create_directory_symlink("t0", dir.path() / "t0link");
  const std::string link = (dir.path() / "t0link").string();
  const std::string dotted = (dir.path() / "." / "t1").string();
  HistoryOptions history;
  history.directories = {t0, link, t0, t1, dotted, t2, (dir.path() / "t[0-2]").string()};
  history.json = (dir.path() / "h.json").string();
  const Outcome h = History(history);
  ASSERT_EQ(h.status, 0) << h.err;
  const json instrument = json::parse(ReadWholeFile(history.json))["instruments"][0];
  EXPECT_EQ(instrument["tests"].size(), 3u);
  ASSERT_EQ(instrument["pairs"].size(), 2u);
  for (const json& pair : instrument["pairs"]) EXPECT_GT(pair["years"].get<double>(), 0.9);
  EXPECT_NE(h.err.find("gratingcal: history " + link + ": the same test folder as " + t0 +
                       "; taken once.\n"),
            std::string::npos)
      << h.err;
  EXPECT_EQ(Count(h.err, "; taken once."), 6u) << h.err;
  EXPECT_NE(h.out.find("tests 3, evaluated 3"), std::string::npos) << h.out;

  CampaignOptions campaign;
  campaign.directories = {t0, link, t1};
  const Outcome c = Campaign(campaign, "");
  EXPECT_EQ(c.status, 0) << c.err;
  EXPECT_NE(c.out.find("tests 2, succeeded 2"), std::string::npos) << c.out;
  EXPECT_EQ(c.err,
            "gratingcal: campaign " + link + ": the same test folder as " + t0 + "; taken once.\n");
}

// A scan file the load refuses and the scans the day filter leaves out date nothing: the test's
// date is its first stored scan's, alike in history and campaign.
TEST(TestFolder, ATestIsDatedByTheScansItsLoadStored) {
  test::TempDir dir;
  const std::string t0 = Simulated(dir, "t0", 2019);
  test::TempDir other;
  other.Write("w9010017.501", "not a scan\r\n");  // day 1 of 2017, refused by the load
  fs::copy_file(other.path() / "w9010017.501", fs::path(t0) / "w9010017.501");
  const struct {
    std::string day;
    std::string date;
  } cases[] = {{"", "2019-04-10"}, {"101", "2019-04-11"}};
  for (const auto& c : cases) {
    HistoryOptions history;
    history.directories = {t0};
    history.processing.day = c.day;
    history.csv = (dir.path() / "h.csv").string();
    const Outcome h = History(history);
    EXPECT_NE(h.out.find("  " + c.date + "  t0 "), std::string::npos) << c.day << h.out;
    EXPECT_NE(ReadWholeFile(history.csv).find("test,501," + c.date + ","), std::string::npos)
        << c.day;

    CampaignOptions campaign;
    campaign.directories = {t0};
    campaign.processing.day = c.day;
    const Outcome r = Campaign(campaign);
    EXPECT_NE(r.out.find("instrument 501  " + c.date), std::string::npos) << c.day << r.out;
  }
  EXPECT_EQ(IdentityOfFolder((dir.path() / "t0").string()),
            IdentityOfFolder((dir.path() / "." / "t0" / "").string()));
  EXPECT_FALSE(IdentityOfFolder((dir.path() / "missing").string()));
}

// Scans of two instruments in one folder are no test of either: excluded from the history with
// both named, a failed row of the campaign, a failed process.
TEST(TestFolder, AFolderOfTwoInstrumentsScansIsNoTest) {
  test::TempDir dir;
  const std::string mixed = Simulated(dir, "mixed", 2019);
  const std::string other = Simulated(dir, "other", 2019, "502");
  for (const auto& entry : fs::directory_iterator(other))
    if (entry.path().filename().string()[0] == 'w')
      fs::copy_file(entry.path(), fs::path(mixed) / entry.path().filename());
  const std::string why = "its scans belong to two instruments, 501 and 502: it is no test of any";

  HistoryOptions history;
  history.directories = {mixed, other};
  history.json = (dir.path() / "h.json").string();
  const Outcome h = History(history);
  EXPECT_EQ(h.status, 0) << h.err;
  EXPECT_NE(h.out.find("excluded  " + why), std::string::npos) << h.out;
  EXPECT_NE(h.out.find("tests 2, evaluated 1, excluded 1"), std::string::npos) << h.out;
  const json record = json::parse(ReadWholeFile(history.json));
  ASSERT_EQ(record["instruments"].size(), 2u);
  EXPECT_EQ(record["instruments"][1]["instrument"], "");  // of no instrument: listed last
  EXPECT_EQ(record["instruments"][1]["tests"][0]["reason"], why);

  CampaignOptions campaign;
  campaign.directories = {mixed};
  const Outcome c = Campaign(campaign);
  EXPECT_EQ(c.status, 1);
  EXPECT_NE(c.out.find("error: " + mixed + ": " + why + "."), std::string::npos) << c.out;
}

TEST(TestFolder, AHistoryListIsReadWholeAndRefusedWholeBeforeAnyOutputIsTouched) {
  test::TempDir dir;
  const std::string t0 = Simulated(dir, "t0", 2019);
  const std::string table = dir.Write("h.csv", "old table");
  std::string endless;
  for (std::size_t i = 0; i <= kHistoryListEntries; ++i) endless += t0 + "\n";
  const struct {
    const char* what;
    std::string list;
    std::string mistake;
  } cases[] = {
      {"a NUL byte in line 2", t0 + "\n" + std::string("t1\0x\n", 5) + t0 + "\n",
       "gratingcal: history standard input: line 2 holds a NUL byte"},
      {"an entry longer than a path", t0 + "\n" + std::string(5000, 'x') + "\n",
       "gratingcal: history standard input: line 2 is longer than"},
      {"a list without end", endless,
       "gratingcal: history DIR: the list holds more than 100000 test directories or 67108864 "
       "bytes, a history's limit; split it by instrument."},
  };
  for (const auto& c : cases) {
    HistoryOptions history;
    history.directories = {"-"};
    history.csv = table;
    const Outcome h = History(history, c.list);
    EXPECT_EQ(h.status, 2) << c.what;
    EXPECT_EQ(h.out, "") << c.what;
    EXPECT_EQ(h.err.rfind(c.mistake, 0), 0u) << c.what << ": " << h.err.substr(0, 300);
    EXPECT_EQ(ReadWholeFile(table), "old table") << c.what;
    EXPECT_EQ(test::DirectoryNames(dir.path()), (std::vector<std::string>{"h.csv", "t0"}));
  }
}

// Names reach the table as the campaign's summary lines carry them: no control character of a
// folder's name reaches the terminal or the report, and no line break forges a line.
TEST(TestFolder, TheHistoryTableEscapesControlCharactersOfNames) {
  test::TempDir dir;
  const std::string odd = Simulated(dir, "t\x1b[31mred\n  2017-01-01  forged", 2019);
  HistoryOptions history;
  history.directories = {odd};
  const Outcome h = History(history);
  ASSERT_EQ(h.status, 0) << h.err;
  EXPECT_EQ(h.out.find('\x1b'), std::string::npos);
  EXPECT_EQ(h.out.find("\n  2017-01-01"), std::string::npos);
  EXPECT_NE(h.out.find("t\\x1b[31mred\\n  2017-01-01  forged"), std::string::npos) << h.out;
}

// An output that cannot be written is told in the one form, naming its option; the set stays
// as it was.
TEST(TestFolder, AnOutputThatFailsIsNamedByItsOption) {
  test::TempDir dir;
  const std::string t0 = Simulated(dir, "t0", 2019);
  const std::string table = dir.Write("h.csv", "old table");
  HistoryOptions history;
  history.directories = {t0};
  history.csv = table;
  history.json = "/dev/full";
  const Outcome h = History(history);
  EXPECT_EQ(h.status, 1);
  EXPECT_NE(h.err.find("gratingcal: history --json /dev/full: cannot write /dev/full: No space "
                       "left on device. The tables, the plot and the report go as one set: no "
                       "file of them was replaced.\n"),
            std::string::npos)
      << h.err;
  EXPECT_EQ(ReadWholeFile(table), "old table");
}

}  // namespace
}  // namespace gc
