/*
 * Runs the campaign command, which processes many test folders in one go, and checks its summary
 * lines, CSV and JSON tables, report files, exit status and error texts. Campaign feeds
 * RunCampaignCommand string streams and some text as standard input, ParseCsv and Lines read back
 * what it wrote, and Comparable strips the fields by which a campaign record may differ from a
 * single RunTest record. Status 1 means a test failed or an output could not be written, and
 * status 2 means usage was refused before any work. The last tests call the row and input helpers
 * directly: CSV cells, summary lines, scan days, report names and the choice of old constants.
 */
#include "cli/campaign_command.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/campaign_inputs.h"
#include "cli/campaign_row.h"
#include "cli/test_run.h"
#include "fit/simulator.h"
#include "shell/format.h"
#include "shell/text_file.h"
#include "support/test_support.h"

namespace gc {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

// Real test folders of two instruments, 185 and 214.
const std::string kReal185 = test::RealDataPath("test185_19_108");
const std::string kReal214 = test::RealDataPath("test214_15_148");

struct CampaignResult {
  int status;
  std::string out, err;
};

// The given text becomes standard input, read only when a directory entry is "-". Empty hooks are
// passed.
CampaignResult Campaign(const CampaignOptions& options, const std::string& stdinText = "") {
  std::istringstream in(stdinText);
  std::ostringstream out, err;
  const int status = RunCampaignCommand(options, BatchHooks{}, in, out, err);
  return {status, out.str(), err.str()};
}

// A last line without a newline is still kept; a trailing newline adds no empty line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A CSV reader as a spreadsheet reads the file: quoted fields may hold commas, quotes and line
// breaks.
std::vector<std::vector<std::string>> ParseCsv(const std::string& text) {
  // Starts with one row holding one empty field; each comma adds a field and each newline outside
  // quotes adds a row, so "a,b\n" gives [["a","b"],[""]] before the trim below.
  std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      // Inside quotes a doubled quote stands for one literal quote and the scan skips the second
      // one.
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        rows.back().back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        // A comma or newline inside quotes is kept as part of the field.
        rows.back().back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      rows.back().emplace_back();
    } else if (c == '\n') {
      rows.emplace_back(1);
    } else {
      rows.back().back() += c;
    }
  }
  // Drops the empty row left by a final newline; a carriage return would stay inside the last
  // field.
  if (rows.back().size() == 1 && rows.back()[0].empty()) rows.pop_back();
  return rows;
}

// Writes a simulated test folder with the given instrument and seed into dir and returns its path.
std::string SimulatedTest(const test::TempDir& dir, const std::string& name, const char* instrument,
                          std::uint32_t seed) {
  SimulationSettings settings;
  settings.instrument = instrument;
  settings.seed = seed;
  const std::string path = (dir.path() / name).string();
  WriteSimulatedTest(path, settings);
  return path;
}

// The record without what names the place of the saved files, which differs by design, and
// the status, which only the campaign's records carry.
json Comparable(json record) {
  record.erase("savedFiles");
  record.erase("status");
  record.erase("error");
  record.erase("inputDirectory");
  // The constants file name may also differ between campaign and single runs, so it is left out of
  // the comparison.
  record["settings"].erase("dcfName");
  return record;
}

TEST(Campaign, RowsAndFilesEqualSingleProcessRunsWithAFailureAmongThemInArgumentOrder) {
  test::TempDir tmp;
  const std::string sim = SimulatedTest(tmp, "sim", "999", 7);
  const std::string missing = (tmp.path() / "missing").string();
  fs::create_directories(tmp.path() / "root");
  fs::create_directories(tmp.path() / "single");

  CampaignOptions options;
  // The missing folder sits second, so its failure must appear in that place although four jobs
  // run in parallel.
  options.directories = {kReal214, missing, sim, kReal185};
  options.processing.cubic = true;
  options.out = (tmp.path() / "root").string();
  options.csv = (tmp.path() / "campaign.csv").string();
  options.json = (tmp.path() / "campaign.json").string();
  options.jobs = 4;
  const CampaignResult result = Campaign(options);
  // One failed test makes the whole campaign status 1.
  EXPECT_EQ(result.status, 1) << result.err;

  const std::vector<std::string> lines = Lines(result.out);
  // One summary line per folder in argument order, then the totals line.
  ASSERT_EQ(lines.size(), 5u) << result.out;
  for (std::size_t i = 0; i < 4; ++i)
    EXPECT_NE(lines[i].find(options.directories[i]), std::string::npos) << lines[i];
  EXPECT_EQ(lines[1].rfind("FAILED", 0), 0u);
  // The failure of the missing folder is counted; the other three succeed.
  EXPECT_EQ(lines[4].rfind("tests 4, succeeded 3, partial 0, failed 1, time ", 0), 0u) << lines[4];

  const auto csv = ParseCsv(ReadWholeFile(options.csv));
  // The header plus one row per folder, so folder i is on row i + 1.
  ASSERT_EQ(csv.size(), 5u);
  const std::vector<std::string>& header = csv[0];
  // Index of the named header cell; a name not in the header gives header.size().
  const auto column = [&](const std::string& name) {
    return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
  };
  // Every row, the failed one included, has as many cells as the header.
  for (const auto& row : csv) ASSERT_EQ(row.size(), header.size());
  // Row 2 is the missing folder; its status cell holds the error message.
  EXPECT_EQ(csv[2][column("status")], missing + ": no such directory.");
  EXPECT_EQ(csv[4][column("instrument")], "185");
  EXPECT_EQ(csv[4][column("first_day")], "2019-04-16");
  EXPECT_EQ(csv[4][column("last_day")], "2019-04-18");
  EXPECT_EQ(csv[3][column("instrument")], "999");

  const json records = json::parse(ReadWholeFile(options.json));
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[1]["status"], "failed");

  // Each good test, run alone as `process --cubic --out`, gives the same record, the same row
  // and the same report files.
  for (std::size_t i : {0u, 2u, 3u}) {
    const std::string dir = options.directories[i];
    ProcessOptions single;
    single.directory = dir;
    single.cubic = true;
    // Each single run writes into a folder named after the test folder, as the campaign does under
    // its out root.
    single.out = (tmp.path() / "single" / fs::path(dir).filename()).string();
    fs::create_directories(single.out);
    // RecordScope::Whole asks for a complete record, matching the records the campaign writes.
    const TestRun run = RunTest(single, RecordScope::Whole);
    ASSERT_EQ(run.status, 0) << run.messages;
    EXPECT_EQ(csv[i + 1][column("status")], "ok");
    // The CSV cell, read back as a number, equals the full-precision ozone sum of the record.
    EXPECT_EQ(std::stod(csv[i + 1][column("ozone_sum")]),
              (*run.record)["absorptionSummary"]["fullPrecision"]["ozone"].get<double>());
    EXPECT_TRUE(Comparable(records[i]) == Comparable(*run.record))
        << dir << json::diff(Comparable(records[i]), Comparable(*run.record)).dump();
    // The report files of the campaign and of the single run must be the same byte for byte.
    for (const char* file : {"lf", "lf.dat"}) {
      const fs::path campaignFile = fs::path(options.out) / fs::path(dir).filename() / file;
      EXPECT_EQ(ReadWholeFile(campaignFile.string()),
                ReadWholeFile((fs::path(single.out) / file).string()))
          << campaignFile;
    }
  }
}

// A test that stopped before its run gets a record of the same layout, with an absolute
// directory and the message alone; the summary line's ozone sum is the Abs. line's figure.
TEST(Campaign, EveryRecordHasTheLayoutAndTheSummaryLineTheAbsLinesSum) {
  test::TempDir tmp;
  CampaignOptions options;
  // A relative name that does not exist; its record must show it made absolute.
  options.directories = {kReal185, "no-such-test"};
  options.json = (tmp.path() / "t.json").string();
  // With one job, the two tests run one after the other.
  options.jobs = 1;
  const CampaignResult result = Campaign(options);
  EXPECT_EQ(result.status, 1);
  const json records = json::parse(ReadWholeFile(options.json));
  ASSERT_EQ(records.size(), 2u);
  const json& ok = records[0];
  const json& stopped = records[1];
  std::vector<std::string> okKeys, stoppedKeys;
  for (const auto& [key, value] : ok.items()) okKeys.push_back(key);
  for (const auto& [key, value] : stopped.items()) stoppedKeys.push_back(key);
  // ordered_json keeps the order of keys, so comparing these lists also checks that the keys come
  // in the same order.
  EXPECT_EQ(stoppedKeys, okKeys);
  EXPECT_EQ(stopped["schemaVersion"], ok["schemaVersion"]);
  EXPECT_EQ(stopped["status"], "failed");
  EXPECT_EQ(stopped["inputDirectory"], fs::absolute("no-such-test").string());
  const std::string error = stopped["error"];
  EXPECT_EQ(error.rfind("no-such-test", 0), 0u) << error;
  // Even a stopped test has a slits array with an entry at index 5, whose dispersion is null.
  EXPECT_TRUE(stopped["slits"][5]["dispersion"].is_null());

  const std::vector<std::string> lines = Lines(result.out);
  ASSERT_EQ(lines.size(), 3u);
  const double shown = ok["absorptionSummary"]["ozone"];
  // The summary line shows the ozone sum with four decimals, framed by two spaces on each side.
  EXPECT_NE(lines[0].find(Format("  ozone sum %.4f  ", shown)), std::string::npos) << lines[0];
  // The failure's summary line carries its message without the program prefix.
  EXPECT_EQ(lines[1].find("gratingcal: "), std::string::npos) << lines[1];
}

TEST(Campaign, EachTestIsComparedWithTheOldConstantsOfItsInstrument) {
  test::TempDir tmp;
  fs::create_directories(tmp.path() / "dcfs");
  ProcessOptions save;
  save.directory = kReal185;
  // Saves the constants of the 185 test under a dated name that ChooseOldDcf can pick for
  // instrument 185.
  save.dcf = (tmp.path() / "dcfs" / "dcf10519.185").string();
  ASSERT_EQ(RunTest(save).status, 0);

  CampaignOptions options;
  options.directories = {kReal185, kReal214};
  options.oldDcfDir = (tmp.path() / "dcfs").string();
  options.csv = (tmp.path() / "t.csv").string();
  options.json = (tmp.path() / "t.json").string();
  const CampaignResult result = Campaign(options);
  // A missing constants file for an instrument is only a warning, so the status stays 0.
  ASSERT_EQ(result.status, 0) << result.err;
  const auto csv = ParseCsv(ReadWholeFile(options.csv));
  ASSERT_EQ(csv.size(), 3u);
  // Cell of the named column in the given row, with row 0 as the header.
  const auto field = [&](std::size_t row, const std::string& name) {
    return csv[row][static_cast<std::size_t>(std::find(csv[0].begin(), csv[0].end(), name) -
                                             csv[0].begin())];
  };
  // The same test against its own constants: no difference to speak of, and the quadratic run
  // of a real test cannot tell one (its quality line is at caution): neither true nor false.
  EXPECT_NEAR(std::stod(field(1, "old_ozone_sum")), std::stod(field(1, "ozone_sum")), 1e-3);
  EXPECT_EQ(field(1, "significant"), "");
  EXPECT_FALSE(field(1, "u_ozone_sum").empty());
  EXPECT_EQ(field(1, "warnings"), "0");
  // Instrument 214 has no constants there: it runs without them and says so.
  EXPECT_EQ(field(2, "old_ozone_sum"), "");
  EXPECT_EQ(field(2, "significant"), "");
  EXPECT_EQ(field(2, "warnings"), "1");
  EXPECT_EQ(json::parse(ReadWholeFile(options.json))[1]["warnings"],
            json::array({"no old constants file of this instrument in " + options.oldDcfDir}));
}

// A test whose calibration is incomplete is partial, not ok (with --strict it fails); a failed
// test is labelled with the mode it was run in; a table that cannot be written to standard
// output is a failure of the work.
TEST(Campaign, PartialFailedAndUnwritableOutcomes) {
  test::TempDir tmp, few;
  // Only the dispersion file and three scan files, too few for a cubic fit, so this test fails.
  for (const char* name : {"DSP.185", "W1010619.185", "W1110619.185", "W3110619.185"})
    fs::copy_file(fs::path(kReal185) / name, few.path() / name);

  CampaignOptions partial;
  partial.directories = {kReal185};
  // Unchecking all 20 line slots of slit 3 leaves that slit unfitted, so the run is partial.
  for (int slot = 1; slot <= 20; ++slot)
    partial.processing.uncheck.push_back("3:" + std::to_string(slot));
  partial.csv = (tmp.path() / "p.csv").string();
  partial.json = (tmp.path() / "p.json").string();
  CampaignResult result = Campaign(partial);
  EXPECT_EQ(result.status, 0) << result.err;
  std::vector<std::string> lines = Lines(result.out);
  ASSERT_EQ(lines.size(), 2u) << result.out;
  EXPECT_EQ(lines[0].rfind("partial " + kReal185 + "  instrument 185", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1].rfind("tests 1, succeeded 0, partial 1, failed 0", 0), 0u) << lines[1];
  // The status cell, before the scans' temperatures.
  const auto status = [](const std::string& csv) { return ParseCsv(csv)[1].end()[-3]; };
  EXPECT_EQ(status(ReadWholeFile(partial.csv)), "partial");
  const json record = json::parse(ReadWholeFile(partial.json))[0];
  EXPECT_EQ(record["status"], "partial");
  EXPECT_TRUE(record["error"].is_null());

  // With strict set, the same incomplete calibration is a failure, and its message fills the
  // status cell.
  partial.processing.strict = true;
  result = Campaign(partial);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(status(ReadWholeFile(partial.csv)),
            "the calibration is incomplete (--strict): slit 3 was not fitted, so the run has no "
            "absorption summary.");

  CampaignOptions cubic;
  cubic.directories = {few.path().string()};
  cubic.processing.cubic = true;
  cubic.csv = (tmp.path() / "c.csv").string();
  result = Campaign(cubic);
  EXPECT_EQ(result.status, 1);
  const auto rows = ParseCsv(ReadWholeFile(cubic.csv));
  // Index of the "mode" column in the header.
  const auto mode = std::find(rows[0].begin(), rows[0].end(), "mode") - rows[0].begin();
  EXPECT_EQ(rows[1][mode], "cubic");
  EXPECT_NE(Lines(result.out)[0].find("  cubic  "), std::string::npos) << result.out;

  CampaignOptions toFull;
  toFull.directories = {kReal185};
  // "-" sends the CSV table to the out stream, which is put in a failed state below.
  toFull.csv = "-";
  std::istringstream in;
  std::ostringstream full, err;
  full.setstate(std::ios::badbit);  // as standard output on a full disk
  // The write failure shows in the returned status 1 and in the error text.
  EXPECT_EQ(RunCampaignCommand(toFull, BatchHooks{}, in, full, err), 1);
  EXPECT_NE(err.str().find("gratingcal: campaign --csv -: cannot write to standard output."),
            std::string::npos)
      << err.str();
}

TEST(Campaign, ReadsTheListFromStandardInputAndExpandsPatterns) {
  test::TempDir tmp;
  const std::string a = SimulatedTest(tmp, "a1", "111", 1);
  const std::string b = SimulatedTest(tmp, "a2", "112", 2);
  CampaignOptions options;
  // "-" reads folder names from the given text; the pattern then matches the same two folders
  // again.
  options.directories = {"-", (tmp.path() / "a*").string()};
  options.jobs = 2;
  // The blank line between the two names is skipped, so two tests run, in the order of the list:
  // b, then a.
  const CampaignResult result = Campaign(options, b + "\n\n" + a + "\n");
  EXPECT_EQ(result.status, 0) << result.err;
  const std::vector<std::string> lines = Lines(result.out);
  ASSERT_EQ(lines.size(), 3u) << result.out;
  for (const auto& [line, dir] : std::vector<std::pair<int, std::string>>{{0, b}, {1, a}})
    EXPECT_NE(lines[line].find(dir + "  instrument"), std::string::npos) << lines[line];
  // The pattern lists both folders again: each is taken once, with a note.
  EXPECT_EQ(result.err, "gratingcal: campaign " + a + ": the same test folder as " + a +
                            "; taken once.\ngratingcal: campaign " + b +
                            ": the same test folder as " + b + "; taken once.\n");
}

TEST(Campaign, BadUsageIsRefusedBeforeAnyWork) {
  test::TempDir tmp;
  struct Case {
    const char* what;
    CampaignOptions options;
    std::string stdinText;
  };
  // Each options object carries one separate wrong setting.
  CampaignOptions plot, out, oldDir, empty, csvDir, bothOut;
  plot.directories = out.directories = oldDir.directories = csvDir.directories =
      bothOut.directories = {kReal185};
  // Both tables to standard output cannot be told apart, so this is refused.
  bothOut.csv = bothOut.json = "-";
  plot.plot = (tmp.path() / "chart.txt").string();
  out.out = (tmp.path() / "no" / "root").string();
  oldDir.oldDcfDir = (tmp.path() / "none").string();
  csvDir.csv = (tmp.path() / "no" / "t.csv").string();
  empty.directories = {"-"};
  CampaignOptions day, oldDcf, plotDir, jobs;
  day.directories = oldDcf.directories = plotDir.directories = jobs.directories = {kReal185};
  day.processing.day = "400";
  oldDcf.processing.oldDcf = tmp.Write("nonsense.dcf", "1 2 3\n");
  plotDir.plot = (tmp.path() / "no" / "p.png").string();
  // Zero jobs falls below the lowest allowed count.
  jobs.jobs = 0;
  for (const Case& c :
       {Case{"--plot .txt", plot, ""}, Case{"--out missing", out, ""},
        Case{"--old-dcf-dir missing", oldDir, ""}, Case{"--csv in a missing directory", csvDir, ""},
        Case{"empty list", empty, "\n"}, Case{"--csv and --json both -", bothOut, ""},
        Case{"--day 400", day, ""}, Case{"--old-dcf not constants", oldDcf, ""},
        Case{"--plot in a missing directory", plotDir, ""}, Case{"--jobs 0", jobs, ""}}) {
    // Every case must end with status 2 and no output, and the error text must start with the
    // command's prefix.
    const CampaignResult result = Campaign(c.options, c.stdinText);
    EXPECT_EQ(result.status, 2) << c.what;
    EXPECT_TRUE(result.out.empty()) << c.what << result.out;
    EXPECT_EQ(result.err.rfind("gratingcal: campaign ", 0), 0u) << c.what << result.err;
  }
}

// The tables follow the save rules of every output: "-" is standard output (the summary lines
// then go to the error stream), a pipe is written in place and stays a pipe, a symbolic link
// stays a link, a replaced file keeps its mode.
TEST(Campaign, TablesGoWhereTheirNamesPoint) {
  test::TempDir tmp;
  const std::string sim = SimulatedTest(tmp, "sim", "999", 7);

  CampaignOptions toStdout;
  toStdout.directories = {sim};
  toStdout.csv = "-";
  // With the CSV table on standard output, it alone fills out; the summary lines go to err.
  const CampaignResult piped = Campaign(toStdout);
  EXPECT_EQ(piped.status, 0) << piped.err;
  const auto rows = ParseCsv(piped.out);
  ASSERT_EQ(rows.size(), 2u) << piped.out;
  EXPECT_EQ(rows[0][0], "directory");
  EXPECT_EQ(rows[1][0], sim);
  // The status word is padded to eight characters before the folder name.
  EXPECT_NE(piped.err.find("ok      " + sim), std::string::npos) << piped.err;
  EXPECT_NE(piped.err.find("tests 1, succeeded 1"), std::string::npos) << piped.err;

  const fs::path fifo = tmp.path() / "records.fifo";
  // Mode 0600: only the owner may read and write the pipe.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string received;
  // Opening a pipe for reading blocks until a writer opens it, so a separate thread reads while
  // the campaign writes. It reads until the writer closes.
  std::thread reader([&] {
    std::ifstream in(fifo);
    received.assign(std::istreambuf_iterator<char>(in), {});
  });
  const fs::path real = tmp.path() / "real.csv", link = tmp.path() / "link.csv";
  { std::ofstream(real) << "old\n"; }
  fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink(real.filename(), link);
  CampaignOptions toFiles;
  toFiles.directories = {sim};
  toFiles.json = fifo.string();
  toFiles.csv = link.string();
  const CampaignResult written = Campaign(toFiles);
  // Joined only after the campaign has written and closed the pipe, since the reader stops at end
  // of file.
  reader.join();
  EXPECT_EQ(written.status, 0) << written.err;
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_EQ(json::parse(received).size(), 1u);
  EXPECT_TRUE(fs::is_symlink(link));
  // The header plus one row reached the real file through the link.
  EXPECT_EQ(ParseCsv(ReadWholeFile(real.string())).size(), 2u);
  // The replaced file keeps its 0600 mode.
  EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

// A text cell that a spreadsheet would run as a formula is quoted with an apostrophe in front;
// numbers stay numbers; a name with control characters stays on its summary line.
TEST(CampaignRow, CsvCellsAndSummaryLinesCarryNamesSafely) {
  struct Case {
    std::string directory;
    // Cells that are quoted have each inner quote doubled, as ParseCsv reads them.
    std::string cell;  // the directory's cell as written
  };
  for (const Case& c :
       {Case{"tests/t1", "tests/t1"}, Case{"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
        Case{"+1+2", "\"'+1+2\""}, Case{"-2+3", "\"'-2+3\""}, Case{"@SUM(A1)", "\"'@SUM(A1)\""},
        Case{"\tx", "\"'\tx\""}, Case{"\rx", "\"'\rx\""}, Case{"-3", "-3"},
        Case{"+1.5e3", "+1.5e3"}, Case{"a,b", "\"a,b\""}, Case{"a=b", "a=b"}}) {
    const std::string line = CampaignCsvLine(FailedCampaignRow(c.directory, "=cmd|' /C calc'!A0"));
    EXPECT_EQ(line.substr(0, c.cell.size() + 1), c.cell + ",") << c.directory;
    // The formula-like error cell is treated the same way and is followed by two empty cells and
    // the line end.
    EXPECT_NE(line.find(",\"'=cmd|' /C calc'!A0\",,\n"), std::string::npos) << line;
  }
  // A name and a message with a newline, a backslash and an escape byte, which could forge an
  // extra line or control a terminal.
  const CampaignRow forged =
      FailedCampaignRow("t\nok      forged\\\x1b[2J", "no scan file was loaded from t\nok");
  // The newline is written as \n, the backslash is doubled and the escape byte becomes \x1b, so
  // the result is a single line.
  EXPECT_EQ(
      CampaignSummaryLine(forged),
      "FAILED  t\\nok      forged\\\\\\x1b[2J  warnings 0  error: no scan file was loaded from "
      "t\\nok\n");
}

// The list on standard input is read entry by entry: by lines or, with --null, by NUL bytes; an
// entry that no path can be stops the list there (status 2 before any test, 1 after some).
TEST(Campaign, ListOnStandardInputStopsAtAnEntryNoPathCanBe) {
  test::TempDir tmp;
  const std::string a = SimulatedTest(tmp, "a1", "111", 1);
  const std::string b = SimulatedTest(tmp, "a2", "112", 2);
  // 5000 bytes, more than the 4095 bytes a path may hold.
  const std::string tooLong(5000, 'x');
  struct Case {
    const char* what;
    std::string list;
    bool null;
    int status;
    std::size_t tests;
    std::string message;
  };
  // A bad entry stops the list where it is: status 2 if no test has run, 1 if earlier entries
  // already ran as tests.
  for (const Case& c : {
           Case{"NUL-separated", a + '\0' + b + '\0', true, 0, 2, ""},
           Case{"a long line of NUL bytes", a + "\n" + std::string(5000, '\0') + "\n", false, 1, 1,
                "line 2 holds a NUL byte"},
           Case{"a line too long", a + "\n" + tooLong + "\n" + a + "\n", false, 1, 1,
                "line 2 is longer than the 4095 bytes a path can hold"},
           Case{"a first line too long", tooLong + "\n" + a + "\n", false, 2, 0,
                "line 1 is longer than"},
           Case{"a NUL byte in a line", a + "\n" + std::string("b\0c\n", 4), false, 1, 1,
                "line 2 holds a NUL byte"},
           Case{"NUL-separated, an empty entry", a + '\0' + '\0' + a, true, 1, 1,
                "entry 2 is empty"},
       }) {
    CampaignOptions options;
    options.directories = {"-"};
    options.nullSeparated = c.null;
    const CampaignResult result = Campaign(options, c.list);
    EXPECT_EQ(result.status, c.status) << c.what << result.err;
    // When some tests ran, the totals line counts them; when none ran, standard output stays
    // empty.
    if (c.tests > 0)
      EXPECT_NE(result.out.find("tests " + std::to_string(c.tests) + ","), std::string::npos)
          << c.what << result.out;
    else
      EXPECT_EQ(result.out, "") << c.what;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << c.what << result.err;
  }
}

// No output of a campaign may reach the file of another: refused before any test runs when the
// tests are named in the arguments; a test listed on standard input whose reports would reach
// another output fails alone.
TEST(Campaign, OutputsThatReachOneFileAreRefusedBeforeAnyWork) {
  test::TempDir tmp;
  const fs::path d = tmp.path();
  const std::string test = SimulatedTest(tmp, "X", "999", 3);
  fs::create_directories(d / "out" / "sub");
  const std::string old = tmp.Write("out/old.csv", "old");
  // A relative link: out/link.csv leads to out/old.csv.
  fs::create_symlink("old.csv", d / "out" / "link.csv");
  const auto at = [&](const char* name) { return (d / "out" / name).string(); };
  struct Case {
    const char* what;
    std::string csv, json, plot, pdfDir, root;
  };
  // Two outputs clash when they name the same file: directly, through "." and "..", or through a
  // link. They also clash when a table lands where a report of test X goes, X.pdf in the PDF
  // folder or X/lf under the out root.
  for (const Case& c : {
           Case{"--csv and --json", at("r.out"), at("r.out"), "", "", ""},
           Case{"--csv and --plot", at("r.png"), "", at("r.png"), "", ""},
           Case{"through . and ..", at("./r.csv"), at("sub/../r.csv"), "", "", ""},
           Case{"through a link", at("old.csv"), at("link.csv"), "", "", ""},
           Case{"--csv and a calibration report", at("X.pdf"), "", "", at(""), ""},
           Case{"--json and an LF report", "", at("X/lf"), "", "", at("")},
       }) {
    CampaignOptions options;
    options.directories = {test};
    options.csv = c.csv;
    options.json = c.json;
    options.plot = c.plot;
    options.pdfDir = c.pdfDir;
    options.out = c.root;
    const CampaignResult result = Campaign(options);
    EXPECT_EQ(result.status, 2) << c.what;
    EXPECT_EQ(result.out, "") << c.what;
    EXPECT_NE(result.err.find("would both be written to"), std::string::npos)
        << c.what << result.err;
    // Nothing in the out folder was created or removed, and the old file keeps its content.
    EXPECT_EQ(test::DirectoryNames(d / "out"),
              (std::vector<std::string>{"link.csv", "old.csv", "sub"}))
        << c.what;
    EXPECT_EQ(ReadWholeFile(old), "old");
  }

  CampaignOptions listed;
  listed.directories = {"-"};
  listed.csv = at("X.pdf");
  listed.pdfDir = at("");
  listed.jobs = 1;
  // A test listed on standard input is only known after work has started, so its clash fails that
  // test alone: the 214 test runs first, then X fails, and the status is 1.
  const CampaignResult result = Campaign(listed, kReal214 + "\n" + test + "\n");
  EXPECT_EQ(result.status, 1);
  const std::vector<std::string> lines = Lines(result.out);
  ASSERT_EQ(lines.size(), 3u) << result.out;
  EXPECT_EQ(lines[1].rfind("FAILED", 0), 0u) << lines[1];
  EXPECT_NE(lines[1].find("would both be written to"), std::string::npos) << lines[1];
}

// Each test's files are one set with its calibration report, and the tables one set with the
// plot: what cannot be drawn (here: no drawing layer) leaves every file of its set as it was.
TEST(Campaign, ATestsReportsAndTheTablesAreEachOneSet) {
  test::TempDir tmp;
  const std::string test = SimulatedTest(tmp, "sim", "999", 7);
  // An old lf report sits where this test's report goes.
  fs::create_directories(tmp.path() / "root" / "sim");
  fs::create_directories(tmp.path() / "pdfs");
  const std::string lf = tmp.Write("root/sim/lf", "old report");
  const std::string csv = tmp.Write("t.csv", "old table");

  CampaignOptions options;
  options.directories = {test};
  options.out = (tmp.path() / "root").string();
  options.pdfDir = (tmp.path() / "pdfs").string();
  // Asking for PDF reports here makes the test fail, so none of its files may be replaced or
  // created.
  const CampaignResult reports = Campaign(options);
  EXPECT_EQ(reports.status, 1);
  EXPECT_EQ(reports.out.rfind("FAILED", 0), 0u) << reports.out;
  EXPECT_EQ(ReadWholeFile(lf), "old report");
  EXPECT_FALSE(fs::exists(tmp.path() / "root" / "sim" / "lf.dat"));
  EXPECT_TRUE(fs::is_empty(tmp.path() / "pdfs"));

  CampaignOptions tables;
  tables.directories = {test};
  tables.csv = csv;
  tables.json = (tmp.path() / "t.json").string();
  // The plot cannot be drawn, so neither table is written and the old CSV stays.
  tables.plot = (tmp.path() / "t.svg").string();
  const CampaignResult plotted = Campaign(tables);
  EXPECT_EQ(plotted.status, 1);
  EXPECT_NE(plotted.err.find("no file of them was replaced"), std::string::npos) << plotted.err;
  EXPECT_EQ(ReadWholeFile(csv), "old table");
  EXPECT_FALSE(fs::exists(tables.json));
  EXPECT_FALSE(fs::exists(tables.plot));
  // No temporary file of the failed sets is left in the folder.
  EXPECT_TRUE(StaleTemporaryFiles(tmp.path().string()).empty());
}

TEST(CampaignInputs, ScanDaysOfNames) {
  struct Case {
    const char* name;
    std::optional<ScanDay> day;
  };
  // Day and two-digit year come from the digits before the extension: "W1010619" is day 106 of
  // 2019, "dcf36600" is day 366 of 2000, and day 366 of 1999 does not exist. Names with too few
  // digits, or none, give no day.
  for (const Case& c :
       {Case{"W1010619.185", ScanDay{2019, 106}}, Case{"w11410819.185", ScanDay{2019, 108}},
        Case{"dir/dcf36699.033", std::nullopt},  // 1999 has 365 days
        Case{"dcf36600.033", ScanDay{2000, 366}}, Case{"W1001.185", std::nullopt},
        Case{"DSP.185", std::nullopt}})
    EXPECT_EQ(ScanDayOfName(c.name), c.day) << c.name;
  // Day 60 of the leap year 2020 is 29 February.
  EXPECT_EQ(IsoDate({2020, 60}), "2020-02-29");
  EXPECT_EQ(IsoDate({2019, 365}), "2019-12-31");
}

TEST(CampaignInputs, UniqueReportNamesAndTheOldConstantsOfTheInstrument) {
  // Report names come from the last folder name, with a trailing slash ignored. The second "t1"
  // becomes "t1-2", so the real "t1-2" that follows becomes "t1-2-2", and the third "t1" takes the
  // free name "t1-3".
  EXPECT_EQ(UniqueReportNames({{"a/t1", {}}, {"b/t1/", {}}, {"t1-2", {}}, {"c/t1", {}}}),
            (std::vector<std::string>{"t1", "t1-2", "t1-2-2", "t1-3"}));

  test::TempDir dcfs;
  for (const char* name :
       {"dcf10619.185", "DCF30019.185", "dcf10620.185", "dcf20019.214", "dcf.185"})
    dcfs.Write(name, "");
  const std::string dir = dcfs.path().string();
  // For day 250 of 2019 the pick is the constants of day 106 of 2019, not those of day 300, which
  // comes later.
  EXPECT_EQ(fs::path(ChooseOldDcf(dir, "185", ScanDay{2019, 250})).filename(), "dcf10619.185");
  // By day 300 the file of that day is picked, with its name in capitals.
  EXPECT_EQ(fs::path(ChooseOldDcf(dir, "185", ScanDay{2019, 300})).filename(), "DCF30019.185");
  // Without a scan day, the latest dated file, from 2020, is picked.
  EXPECT_EQ(fs::path(ChooseOldDcf(dir, "185", std::nullopt)).filename(), "dcf10620.185");
  // A day before every dated file falls back to the undated "dcf.185".
  EXPECT_EQ(fs::path(ChooseOldDcf(dir, "185", ScanDay{2018, 1})).filename(), "dcf.185");
  // No file with the extension of instrument 033 gives an empty name.
  EXPECT_EQ(ChooseOldDcf(dir, "033", ScanDay{2019, 250}), "");
  EXPECT_EQ(InstrumentOfDirectory(kReal185), "185");
}

}  // namespace
}  // namespace gc
