/*
 * Runs the `process` command in memory through RunProcessCommand and checks its printed report
 * section by section. Process captures one run as a CommandRun. Options builds the options for a
 * directory and the two mode switches. Block cuts one "== heading ==" section out of the output.
 * With these, the tests compare the "Abs." summary fields across both modes, the hand-checked
 * values, the effect of individual options and the usage and run failures.
 */
#include "cli/process_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "shell/text_convert.h"
#include "support/test_support.h"

namespace gc {
namespace {

// One finished run: the exit status and the whole text written to each of the two streams.
struct CommandRun {
  int status;
  std::string out;
  std::string err;
};

// The streams are local to the call, so each run's text starts empty and never mixes with an
// earlier run's.
CommandRun Process(ProcessOptions options) {
  std::ostringstream out, err;
  const int status = RunProcessCommand(options, out, err);
  return {status, out.str(), err.str()};
}

// Both switches default to false, so Options(dir) gives the mode that the tests call bassPaur.
ProcessOptions Options(const std::string& dir, bool cubic = false, bool serdyuchenko = false) {
  ProcessOptions o;
  o.directory = dir;
  o.cubic = cubic;
  o.serdyuchenko = serdyuchenko;
  return o;
}

// The lines under a "== heading ==" line, up to the next heading.
std::vector<std::string> Block(const std::string& out, const std::string& heading) {
  // A heading that never appears gives an empty result, and so does a heading followed directly by
  // another heading: with "== Fit ==" then "== Abs. ==", Block(out, "Fit") is empty.
  std::istringstream in(out);
  std::vector<std::string> lines;
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    // rfind at position 0 tests whether the line starts with "== ".
    if (line.rfind("== ", 0) == 0) {
      if (inside) break;
      // Any other heading sets inside to false, so its lines are skipped until the wanted heading
      // appears.
      inside = line == "== " + heading + " ==";
      continue;
    }
    if (inside) lines.push_back(line);
  }
  return lines;
}

const std::string kReal185 = test::RealDataPath("test185_19_108");
const std::string kReal214 = test::RealDataPath("test214_15_148");

TEST(ProcessCommand, BothModesOnTheRealTestsAndTheSample) {
  // Three directories times two modes, with each combination run once without and once with
  // serdyuchenko.
  for (const std::string& dir : {kReal185, kReal214, std::string(GC_EXAMPLES_DIR) + "/real185"}) {
    for (bool cubic : {false, true}) {
      const CommandRun bassPaur = Process(Options(dir, cubic));
      const CommandRun serdyuchenko = Process(Options(dir, cubic, true));
      ASSERT_EQ(bassPaur.status, 0) << dir << bassPaur.err;
      ASSERT_EQ(serdyuchenko.status, 0) << dir << serdyuchenko.err;

      // The blocks, in their order.
      std::size_t at = 0;
      // Each search starts where the previous heading was found, so a heading that is missing or
      // out of order gives npos.
      for (const char* heading : {"== Files ==", "== Grid ==", "== Slit 0 ==", "== Slit 5 ==",
                                  "== Fit ==", "== Abs. =="}) {
        const std::size_t next = bassPaur.out.find(heading, at);
        ASSERT_NE(next, std::string::npos) << heading;
        at = next;
      }
      EXPECT_EQ(Block(bassPaur.out, "Slit 3").size(), 4u);
      // The Fit section has six lines in the cubic mode and is present but empty otherwise.
      EXPECT_EQ(Block(bassPaur.out, "Fit").size(), cubic ? 6u : 0u);

      const auto abs1 = Block(bassPaur.out, "Abs.");
      const auto abs2 = Block(serdyuchenko.out, "Abs.");
      ASSERT_EQ(abs1.size(), 1u);
      ASSERT_EQ(abs2.size(), 1u);
      // In the hand-checked lines below, the nine fields are six wavelengths followed by three
      // sums; field 6 is the ozone sum.
      const auto f1 = test::SummaryFields(abs1[0]);
      const auto f2 = test::SummaryFields(abs2[0]);
      ASSERT_EQ(f1.size(), 9u) << abs1[0];
      // The same wavelengths and SO2 sum; the ozone sums a little larger with Serdyuchenko.
      for (int i : {0, 1, 2, 3, 4, 5, 7}) EXPECT_EQ(f1[i], f2[i]);
      // The first and last wavelengths lie within 1 of 3032 and 3200.
      EXPECT_NEAR(ToDecimal(f1[0]), 3032, 1.0);
      EXPECT_NEAR(ToDecimal(f1[5]), 3200, 1.0);
      const double ozone = ToDecimal(f1[6]);
      EXPECT_GE(ozone, 0.33) << dir << cubic;
      EXPECT_LE(ozone, 0.355) << dir << cubic;
      // In the hand-checked 185 lines, 0.3477 / 0.3451 ≈ 1.0075, which lies inside the bounds
      // below.
      const double ratio = ToDecimal(f2[6]) / ozone;
      EXPECT_GT(ratio, 1.003) << dir << cubic;
      EXPECT_LT(ratio, 1.014) << dir << cubic;
    }
  }
}

TEST(ProcessCommand, SummaryLinesCheckedByHand) {
  // The whole line is compared, including its two-space separators and its rounding.
  EXPECT_EQ(Block(Process(Options(kReal185)).out, "Abs.").at(0),
            "3031.8  3062.79  3100.3  3134.79  3167.93  3199.74  0.3451  4.2048  1.1573");
  EXPECT_EQ(Block(Process(Options(kReal185, false, true)).out, "Abs.").at(0),
            "3031.8  3062.79  3100.3  3134.79  3167.93  3199.74  0.3477  4.2048  1.1697");
  EXPECT_EQ(Block(Process(Options(kReal214, true)).out, "Abs.").at(0),
            "3032.15  3063.11  3100.51  3134.95  3167.83  3199.71  0.3458  4.3966  1.1532");
}

TEST(ProcessCommand, OptionsAreAppliedBeforeProcess) {
  const CommandRun plain = Process(Options(kReal185));
  const auto plainFields = test::SummaryFields(Block(plain.out, "Abs.").at(0));

  // A cal step typed one higher moves the line centres by one and the ozone step by two.
  ProcessOptions raised = Options(kReal185);
  raised.calStep = {"1021"};
  const CommandRun r = Process(raised);
  ASSERT_EQ(r.status, 0) << r.err;
  // Only the first wavelength is checked for a change.
  EXPECT_NE(test::SummaryFields(Block(r.out, "Abs.").at(0))[0], plainFields[0]);

  // A colder ozone temperature with Serdyuchenko lowers the ozone sum.
  ProcessOptions cold = Options(kReal185, false, true);
  const double ozoneAt45 =
      ToDecimal(test::SummaryFields(Block(Process(cold).out, "Abs.").at(0))[6]);
  cold.o3Temp = {"-80"};
  const double ozoneAt80 =
      ToDecimal(test::SummaryFields(Block(Process(cold).out, "Abs.").at(0))[6]);
  EXPECT_LT(ozoneAt80, ozoneAt45);

  // Unchecking the one scan of slot 9 leaves it stored but out of the fits.
  ProcessOptions less = Options(kReal185);
  less.uncheck = {"5:9", "0:9"};  // 0:9 is empty: nothing to uncheck
  const CommandRun u = Process(less);
  ASSERT_EQ(u.status, 0) << u.err;
  bool found = false;
  for (const std::string& line : Block(u.out, "Grid"))
    if (line.rfind("09:", 0) == 0) {
      found = true;
      EXPECT_EQ(line.back(), '-') << line;
    }
  EXPECT_TRUE(found);
  // The first line of the Slit 5 section is expected to be exactly 6 × 9 = 54 characters.
  EXPECT_EQ(Block(u.out, "Slit 5").at(0).size(), 6u * 9);
}

TEST(ProcessCommand, UsageAndRunErrors) {
  // Each string is a malformed or out-of-range SLIT:SLOT, such as slit 6 or slots 0 and 21. Each
  // one gives status 2, names the bad value on err and prints nothing on out.
  for (const char* bad : {"6:1", "0:0", "0:21", "x:1", "3", "3:", ":4", "-1:2", "1:2:3"}) {
    ProcessOptions o = Options(kReal185);
    o.uncheck = {bad};
    const CommandRun r = Process(o);
    EXPECT_EQ(r.status, 2) << bad;
    EXPECT_NE(r.err.find(bad), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty());
  }

  // Three scans in the cubic mode: the joint fit cannot be made.
  test::TempDir dir;
  // Copies DSP.185 and three of the scans into an empty directory.
  for (const char* name : {"DSP.185", "W1010619.185", "W1110619.185", "W3110619.185"})
    std::filesystem::copy_file(kReal185 + "/" + name, dir.path() / name);
  CommandRun r = Process(Options(dir.path().string(), true));
  // Status 1 marks a failed run, as opposed to 2 for refused options.
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("gratingcal: error: "), std::string::npos);
  // The quadratic mode warns for every slit, makes no summary and fails: no slit was fitted.
  r = Process(Options(dir.path().string()));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Warning! A minimum of 3 lines needed for processing! Skiping slit#5."),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("gratingcal: error: no slit could be fitted"), std::string::npos) << r.err;
  EXPECT_TRUE(Block(r.out, "Abs.").empty());
}

}  // namespace
}  // namespace gc
