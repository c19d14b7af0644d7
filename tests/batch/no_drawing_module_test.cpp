// The command line of a build without the drawing module (the batch program alone, as on
// Windows): the options that draw are refused before any work, the rest runs as everywhere.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/batch.h"
#include "shell/text_file.h"
#include "support/test_support.h"

namespace gc {
namespace {

namespace fs = std::filesystem;

struct CommandLine {
  std::optional<int> status;
  std::string out, err;
};

CommandLine Gratingcal(std::vector<std::string> args, const BatchHooks& hooks = {}) {
  args.insert(args.begin(), "gratingcal");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  std::ostringstream out, err;
  const auto status = RunBatch(static_cast<int>(argv.size()), argv.data(), hooks, out, err);
  return {status, out.str(), err.str()};
}

const std::string kSample = std::string(GC_EXAMPLES_DIR) + "/real185";
const std::string kDcf =
    "3000\n0.1\n0\n3100\n0.1\n0\n3200\n0.1\n0\n3300\n0.1\n0\n3400\n0.1\n0\n"
    "2900\n0.1\n0\n";

TEST(NoDrawingModule, EveryOptionThatDrawsIsRefusedBeforeAnythingIsReadOrWritten) {
  test::TempDir tmp;
  const std::string dcf1 = tmp.Write("dcf1.185", kDcf), dcf2 = tmp.Write("dcf2.185", kDcf);
  const fs::path out = tmp.path() / "out";
  fs::create_directories(out);
  const auto in = [&](const char* name) { return (out / name).string(); };
  const struct {
    std::vector<std::string> args;
    std::string subject;  // command and option
  } cases[] = {
      {{"process", kSample, "--dcf", in("dcf.185"), "--pdf", in("report.pdf")}, "process --pdf"},
      {{"process", kSample, "--pdf", "-"}, "process --pdf"},
      {{"compare", dcf1, dcf2, "--csv", in("diff.csv"), "--out", in("chart.png")}, "compare --out"},
      // Refused before the files are looked at: these do not exist.
      {{"compare", in("absent1"), in("absent2"), "--out", in("chart.svg")}, "compare --out"},
      {{"campaign", kSample, "--csv", in("t.csv"), "--plot", in("sums.svg")}, "campaign --plot"},
      {{"campaign", kSample, "--out", out.string(), "--pdf-dir", out.string()},
       "campaign --pdf-dir"},
      {{"history", kSample, "--json", in("h.json"), "--plot", in("h.png")}, "history --plot"},
      {{"history", kSample, "--pdf", in("h.pdf")}, "history --pdf"},
  };
  for (const auto& c : cases) {
    const CommandLine r = Gratingcal(c.args);
    EXPECT_EQ(r.status, 2) << c.subject << ": " << r.err;
    EXPECT_EQ(r.err, "gratingcal: " + c.subject +
                         ": this build has no drawing module (charts and PDF reports need the "
                         "window's build).\n");
    EXPECT_EQ(r.out, "") << c.subject;
    EXPECT_TRUE(fs::is_empty(out)) << c.subject;
  }
}

TEST(NoDrawingModule, CompareWritesItsNumbersWithoutDrawing) {
  test::TempDir tmp;
  const std::string dcf1 = tmp.Write("dcf1.185", kDcf), dcf2 = tmp.Write("dcf2.185", kDcf);
  const std::string csv = (tmp.path() / "diff.csv").string();
  const CommandLine numbers = Gratingcal({"compare", dcf1, dcf2, "--csv", csv});
  EXPECT_EQ(numbers.status, 0) << numbers.err;
  EXPECT_EQ(ReadWholeFile(csv).rfind("slit,", 0), 0u);
  // Neither output: the same refusal as in the build that draws.
  const CommandLine neither = Gratingcal({"compare", dcf1, dcf2});
  EXPECT_EQ(neither.status, 2);
  EXPECT_EQ(neither.err, "gratingcal: compare --out and --csv: give one of them or both.\n");
}

// The help lists the options that draw with a note; a build with the drawing layer lists them
// as they are and takes them.
TEST(NoDrawingModule, HelpMarksTheOptionsThatDrawOnlyInThisBuild) {
  BatchHooks drawing;
  drawing.drawing = [](std::ostream&) -> const DrawingEntries* { return nullptr; };
  const char* note = "Not in this build: it has no drawing module.";
  for (const char* command : {"process", "compare", "campaign", "history"}) {
    const std::string without = Gratingcal({command, "--help"}).out;
    const std::string with = Gratingcal({command, "--help"}, drawing).out;
    EXPECT_NE(without.find(note), std::string::npos) << command;
    EXPECT_EQ(with.find(note), std::string::npos) << command;
  }
  const std::string simulate = Gratingcal({"simulate", "--help"}).out;
  EXPECT_EQ(simulate.find(note), std::string::npos);

  test::TempDir tmp;
  const std::string absent = (tmp.path() / "absent").string();
  const CommandLine checked =
      Gratingcal({"compare", absent, absent, "--out", (tmp.path() / "c.png").string()}, drawing);
  EXPECT_EQ(checked.status, 2);
  EXPECT_NE(checked.err.find("not a dispersion-constants file (DCF1)"), std::string::npos)
      << checked.err;
}

}  // namespace
}  // namespace gc
