// The save options of `gratingcal process`: --dcf, --out, --step-range and --json on the bundled
// sample dispersion test.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/process_command.h"
#include "shell/text_file.h"
#include "support/test_support.h"

namespace gc {
namespace {

namespace fs = std::filesystem;

// GC_EXAMPLES_DIR comes from the build; every test of this file runs on the sample directory
// "real185" below it.
const std::string kSample = std::string(GC_EXAMPLES_DIR) + "/real185";

// Only the status and the error text are kept; the command's standard output is dropped.
struct CommandResult {
  int status;
  std::string err;
};

// Fresh string streams keep the run off the console; the error text is returned so a failed
// assertion can print it.
CommandResult Process(const ProcessOptions& options) {
  std::ostringstream out, err;
  const int status = RunProcessCommand(options, out, err);
  return {status, err.str()};
}

// Only the directory is set, so each test turns on just the save options it checks and leaves the
// rest at their defaults.
ProcessOptions Sample() {
  ProcessOptions o;
  o.directory = kSample;
  return o;
}

// Splits the file at LF and expects each line to end in CR, which is then dropped: "1733\r\n"
// gives "1733". A bare LF fails the expectation and is kept as an empty line.
std::vector<std::string> Lines(const fs::path& file) {
  std::istringstream in(ReadWholeFile(file.string()));
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    EXPECT_TRUE(!line.empty() && line.back() == '\r') << file << ": a line without CR LF";
    // The guard keeps pop_back off an empty string.
    if (!line.empty()) line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// With --dcf, the LF report and its .dat file are written beside the constants, under the
// constants file's name with "lf" in place of "dcf". --json adds the record, so the folder holds
// six names.
TEST(SaveOptions, QuadraticRunWritesFiveFilesAndTheRecord) {
  test::TempDir dir;
  ProcessOptions o = Sample();
  o.dcf = (dir.path() / "dcf19108.185").string();
  o.json = (dir.path() / "run.json").string();
  const CommandResult run = Process(o);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(test::DirectoryNames(dir.path()),
            (std::vector<std::string>{"dcf19108.185", "dcf19108.185.cov", "dcf19108.185.dwl",
                                      "lf19108.185", "lf19108.185.dat", "run.json"}));
  const auto dcf = Lines(dir.path() / "dcf19108.185");
  // The last three of the 40 lines are read below. Index 39, the last line, is the UmkOffset that
  // the report header and the record must repeat.
  ASSERT_EQ(dcf.size(), 40u);
  EXPECT_EQ(dcf[37], "1733");  // ZERO and CalStep of the sample's header file
  EXPECT_EQ(dcf[38], "1020");
  EXPECT_EQ(Lines(dir.path() / "dcf19108.185.dwl").size(), 25u);

  const auto lf = Lines(dir.path() / "lf19108.185");
  EXPECT_EQ(lf.front(), "Slit equations");
  // The line before the last one of the LF report.
  EXPECT_EQ(lf[lf.size() - 2], "O3 Calculations are done using Bass&Paur xsecs at -44.00C.");
  // The default StepRange 4 gives nine blocks headed 1016 to 1024.
  int blocks = 0;
  for (const std::string& line : lf)
    if (line.find(" Rayleigh orign.:") == 0) ++blocks;
  EXPECT_EQ(blocks, 9);
  // Built from dcf[39], so the header found in the report shows the same UmkOffset the constants
  // file holds.
  const std::string header =
      "Zero = 1733   CalStep = 1020   UmkOffset = " + dcf[39] + "  NO2 switch = ";
  EXPECT_NE(std::find_if(lf.begin(), lf.end(),
                         [&](const std::string& line) { return line.starts_with(header); }),
            lf.end());

  const auto record = nlohmann::json::parse(ReadWholeFile(o.json));
  // One fit point in the record for each line of the .dat file.
  EXPECT_EQ(record["fitPoints"].size(), Lines(dir.path() / "lf19108.185.dat").size());
  EXPECT_EQ(record["umkehr"]["umkOffset"].get<int>(), std::stoi(dcf[39]));
  // Five of the six names in the folder: run.json itself is not listed among the saved files.
  EXPECT_EQ(record["savedFiles"].size(), 5u);  // and the covariance beside the constants
  EXPECT_EQ(record["operationalBlocks"].size(), 9u);
}

// --cubic adds the .cubic file beside the constants. --step-range 5 gives 11 blocks, two more than
// the 9 of the default 4 (2 × 5 + 1 = 11 against 2 × 4 + 1 = 9).
TEST(SaveOptions, CubicRunWritesSixFiles) {
  test::TempDir dir;
  ProcessOptions o = Sample();
  o.cubic = true;
  o.dcf = (dir.path() / "dcf19108.185").string();
  o.stepRange = {"5"};
  const CommandResult run = Process(o);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(test::DirectoryNames(dir.path()),
            (std::vector<std::string>{"dcf19108.185", "dcf19108.185.cov", "dcf19108.185.cubic",
                                      "dcf19108.185.dwl", "lf19108.185", "lf19108.185.dat"}));
  EXPECT_EQ(Lines(dir.path() / "dcf19108.185").size(), 40u);
  EXPECT_EQ(Lines(dir.path() / "dcf19108.185.cubic").size(), 52u);
  int blocks = 0;
  for (const std::string& line : Lines(dir.path() / "lf19108.185"))
    if (line.find(" Rayleigh orign.:") == 0) ++blocks;
  EXPECT_EQ(blocks, 11);
}

TEST(SaveOptions, OutWritesTheReportsIntoTheDirectory) {
  test::TempDir dir;
  for (const char* name : {"reports", "dcfruns"}) {  // a "dcf" in the directory stays
    // The --out folder is made first; the command writes into an existing folder.
    fs::create_directory(dir.path() / name);
    ProcessOptions o = Sample();
    o.out = (dir.path() / name).string();
    const CommandResult run = Process(o);
    ASSERT_EQ(run.status, 0) << run.err;
    // Under --out the reports are named plain "lf" and "lf.dat", whatever the folder is called,
    // and no constants file is written.
    EXPECT_EQ(test::DirectoryNames(dir.path() / name), (std::vector<std::string>{"lf", "lf.dat"}))
        << name;
  }
}

// --json alone saves nothing: the record is written, but its savedFiles list is empty.
TEST(SaveOptions, NoSaveWithoutDcfOrOut) {
  test::TempDir dir;
  ProcessOptions o = Sample();
  o.json = (dir.path() / "run.json").string();
  ASSERT_EQ(Process(o).status, 0);
  EXPECT_EQ(test::DirectoryNames(dir.path()), std::vector<std::string>{"run.json"});
  EXPECT_TRUE(nlohmann::json::parse(ReadWholeFile(o.json))["savedFiles"].empty());
}

TEST(SaveOptions, FailedSaveExitsWithOne) {
  // The LF report's name is taken by a directory: the save cannot replace it.
  test::TempDir dir;
  // A folder takes the LF report's name, so writing the report fails.
  fs::create_directory(dir.path() / "lf19108.185");
  ProcessOptions o = Sample();
  o.dcf = (dir.path() / "dcf19108.185").string();
  o.json = (dir.path() / "run.json").string();
  const CommandResult failed = Process(o);
  EXPECT_EQ(failed.status, 1);
  EXPECT_NE(failed.err.find("Warning! "), std::string::npos) << failed.err;
  // After the failure only the blocking folder is left: no constants, no covariance and no record
  // were written.
  EXPECT_EQ(test::DirectoryNames(dir.path()), std::vector<std::string>{"lf19108.185"});

  // A constants file that cannot be written: the reason, not the window's hint to choose
  // another name, which nobody can at the console.
  test::TempDir other;
  fs::create_directory(other.path() / "dcf19108.185.dwl");
  o.dcf = (other.path() / "dcf19108.185").string();
  // The record is turned off, so the second run checks only the error text.
  o.json.clear();
  const CommandResult refused = Process(o);
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("gratingcal: error: Cannot create the file " + o.dcf +
                             ".dwl: it is a directory. Nothing was saved.\n"),
            std::string::npos)
      << refused.err;
  EXPECT_EQ(refused.err.find("Please choose"), std::string::npos) << refused.err;
}

}  // namespace
}  // namespace gc
