// The names of outputs, checked before any work in every command and on every system: an empty
// name, a device name of Windows, and an output that would replace a file the run reads.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/batch.h"
#include "cli/file_name_options.h"
#include "platform/paths.h"
#include "shell/text_file.h"
#include "support/test_support.h"

namespace gc {
namespace {

namespace fs = std::filesystem;

struct CommandLine {
  std::optional<int> status;
  std::string out, err;
};

CommandLine Gratingcal(std::vector<std::string> args) {
  args.insert(args.begin(), "gratingcal");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  std::ostringstream out, err;
  const auto status = RunBatch(static_cast<int>(argv.size()), argv.data(), {}, out, err);
  return {status, out.str(), err.str()};
}

// A copy of the bundled test, so that outputs may be named into its folder.
std::string CopyOfSample(const test::TempDir& tmp, const std::string& name) {
  const fs::path copy = tmp.path() / name;
  fs::copy(std::string(GC_EXAMPLES_DIR) + "/real185", copy, fs::copy_options::recursive);
  return copy.string();
}

TEST(OutputNames, AnEmptyNameIsRefusedBeforeAnyWork) {
  test::TempDir tmp;
  const std::string sample = CopyOfSample(tmp, "t0");
  const struct {
    std::vector<std::string> args;
    std::string line;
  } cases[] = {
      {{"process", sample, "--dcf", ""}, "gratingcal: process --dcf \"\": expected a file name.\n"},
      {{"process", sample, "--json", ""},
       "gratingcal: process --json \"\": expected a file name.\n"},
      {{"process", sample, "--out", ""},
       "gratingcal: process --out \"\": expected a directory name.\n"},
      {{"campaign", sample, "--csv", ""},
       "gratingcal: campaign --csv \"\": expected a file name.\n"},
      {{"history", sample, "--json", ""},
       "gratingcal: history --json \"\": expected a file name.\n"},
      {{"history", sample, ""}, "gratingcal: history \"\": expected a directory name.\n"},
  };
  for (const auto& c : cases) {
    const CommandLine r = Gratingcal(c.args);
    EXPECT_EQ(r.status, 2) << c.line;
    EXPECT_EQ(r.err, c.line);
    EXPECT_EQ(r.out, "") << c.line;
  }
}

// Every output is checked against the files the run reads: a test's scans and header (in
// history also its constants file), the old constants and the old test's files. A name that no
// file holds yet but that the run would read as a scan counts too.
TEST(OutputNames, AnOutputThatWouldReplaceAFileTheRunReadsIsRefused) {
  test::TempDir tmp;
  const std::string t0 = CopyOfSample(tmp, "t0"), t1 = CopyOfSample(tmp, "t1");
  const std::string old = (fs::path(t0) / "dcf.185").string();
  {
    const CommandLine made = Gratingcal({"process", t1, "--quiet", "--dcf", old});
    ASSERT_EQ(made.status, 0) << made.err;
  }
  const std::string header = (fs::path(t1) / "DSP.185").string();
  const std::string scan = (fs::path(t1) / "W1010619.185").string();
  const std::string newScan = (fs::path(t1) / "w9990019.185").string();
  const std::string before = ReadWholeFile(header);
  const struct {
    std::vector<std::string> args;
    std::string subject, what;
  } cases[] = {
      {{"process", t1, "--json", header},
       "process --json " + header,
       "the header file of the test " + t1},
      {{"process", t1, "--dcf", scan}, "process --dcf " + scan, "a scan file of the test " + t1},
      {{"process", t1, "--json", newScan},
       "process --json " + newScan,
       "a scan file of the test " + t1},
      {{"process", t1, "--old-dcf", old, "--json", old},
       "process --json " + old,
       "the old constants file (--old-dcf)"},
      {{"process", t1, "--old-test", t0, "--json", (fs::path(t0) / "dsp.185").string()},
       "process --json " + (fs::path(t0) / "dsp.185").string(),
       "the header file of the test " + t0},
      {{"campaign", t0, t1, "--csv", header},
       "campaign --csv " + header,
       "the header file of the test " + t1},
      {{"history", t0, t1, "--csv", (fs::path(t1) / "x.csv").string(), "--json", header},
       "history --json " + header,
       "the header file of the test " + t1},
      {{"history", t0, t1, "--csv", old},
       "history --csv " + old,
       "a constants file of the test " + t0},
      {{"compare", old, old, "--csv", old}, "compare --csv " + old, "the constants file DCF1"},
  };
  for (const auto& c : cases) {
    const CommandLine r = Gratingcal(c.args);
    EXPECT_EQ(r.status, 2) << c.subject << ": " << r.err;
    EXPECT_EQ(r.err, "gratingcal: " + c.subject + ": names " + c.what +
                         ", which the run reads; give the output another name.\n");
  }
  EXPECT_EQ(ReadWholeFile(header), before);
  EXPECT_FALSE(fs::exists(newScan));
  EXPECT_FALSE(fs::exists(fs::path(t1) / "x.csv"));
}

TEST(OutputNames, DeviceNamesOfWindowsInAnyFolderWithAnyExtension) {
  const struct {
    const char* path;
    const char* device;  // empty for none
  } cases[] = {
      {"aux.csv", "AUX"},      {"o\\aux.csv", "AUX"},    {"o/Con", "CON"},
      {"nul", "NUL"},          {"COM1.txt.csv", "COM1"}, {"lpt9", "LPT9"},
      {"x/PRN /y.csv", "PRN"}, {"com0.csv", ""},         {"com10", ""},
      {"auxiliary.csv", ""},   {"con-tests/t.csv", ""},  {"lpt", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(DeviceNameIn(c.path).value_or(""), c.device) << c.path;

  test::TempDir tmp;
  const std::string sample = CopyOfSample(tmp, "t0");
  const std::string target = (tmp.path() / "aux.csv").string();
  const CommandLine r = Gratingcal({"campaign", sample, "--csv", target});
  if (platform::DeviceNamesReserved()) {
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "gratingcal: campaign --csv " + target +
                         ": AUX is a device on Windows, not a file, in any folder and with any "
                         "extension; give another name.\n");
  } else {
    EXPECT_EQ(r.status, 0) << r.err;  // a name like any other
    EXPECT_TRUE(fs::exists(target));
  }
}

// A path longer than the 260 characters of Windows' MAX_PATH is read and written as any other
// (on Windows through the prefix \\?\).
TEST(OutputNames, PathsBeyondTheOldLimitOfWindows) {
  test::TempDir tmp;
  fs::path deep = tmp.path();
  for (int i = 0; i < 6; ++i) deep /= std::string(50, static_cast<char>('a' + i));
  fs::create_directories(deep);
  const std::string sample = CopyOfSample(tmp, "t0");
  fs::rename(sample, deep / "t0");
  const std::string test = (deep / "t0").string(), record = (deep / "run.json").string();
  ASSERT_GT(record.size(), 300u);
  const CommandLine r = Gratingcal(
      {"process", test, "--quiet", "--json", record, "--dcf", (deep / "dcf.185").string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(ReadWholeFile(record).find("\"schemaVersion\""), std::string::npos);
  EXPECT_TRUE(fs::exists(deep / "lf.185"));
  const CommandLine listed = Gratingcal({"history", test, "--csv", (deep / "h.csv").string()});
  EXPECT_EQ(listed.status, 0) << listed.err;
  EXPECT_NE(listed.out.find("tests 1, evaluated 1"), std::string::npos) << listed.out;
}

}  // namespace
}  // namespace gc
