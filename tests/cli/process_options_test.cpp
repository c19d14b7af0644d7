// The option checks of `gratingcal process`: every mistake refused with status 2 before anything
// is loaded or written.
#include "cli/process_options.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <filesystem>
#include <functional>

#include "cli/test_run.h"
#include "support/test_support.h"

namespace gc {
namespace {

namespace fs = std::filesystem;

// The real test directory that every case starts from.
const std::string kReal185 = test::RealDataPath("test185_19_108");

// Only the directory is set; every other option keeps its default.
ProcessOptions Options() {
  ProcessOptions o;
  o.directory = kReal185;
  return o;
}

TEST(ProcessOptions, MistakesAreRefusedBeforeAnyWork) {
  test::TempDir dir;
  const std::string fifo = (dir.path() / "fifo").string();
  // A named pipe is used as a path that exists but is neither a regular file nor a directory.
  // Opening it for reading would block until a writer appeared.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string missing = (dir.path() / "missing").string();
  // Every coefficient within its range, but each slit's wavelength turns back at step 50.
  std::string constants;
  // Each slit gets the same three lines. Read as a + b·s + c·s², the slope 0.01 − 0.0002·s is zero
  // at s = 50, the step named in the expected message.
  for (int slit = 0; slit < 6; ++slit) constants += "2000\n0.01\n-0.0001\n";
  const std::string nonsense = dir.Write("nonsense.dcf", constants);
  // Each case pairs one change to valid options with a text that must appear in the messages.
  const struct {
    std::function<void(ProcessOptions&)> set;
    std::string message;
  } cases[] = {
      {[](auto& o) { o.zero = {"12x"}; }, "--zero 12x: expected a whole number from 0 to 9999."},
      {[](auto& o) { o.zero = {"-1"}; }, "--zero -1:"},
      {[](auto& o) { o.calStep = {"10000"}; }, "--calstep 10000:"},
      {[](auto& o) { o.calStep = {"138.5"}; }, "--calstep 138.5:"},
      {[](auto& o) { o.stepRange = {"3"}; },
       "--step-range 3: expected a whole number from 4 to 50"},
      {[](auto& o) { o.stepRange = {"1000"}; }, "--step-range 1000:"},
      {[](auto& o) { o.stepRange = {"2147483648"}; }, "--step-range 2147483648:"},
      {[](auto& o) { o.stepRange = {"-2147483648"}; }, "--step-range -2147483648:"},
      {[](auto& o) { o.o3Temp = {"1e300"}; }, "--o3-temp 1e300: expected degrees Celsius"},
      {[](auto& o) { o.o3Temp = {"-300"}; }, "--o3-temp -300:"},
      {[](auto& o) { o.o3Temp = {"20"}; }, "--o3-temp 20:"},
      {[](auto& o) { o.o3Temp = {"nan"}; }, "--o3-temp nan:"},
      {[](auto& o) { o.o3Temp = {"abc"}; }, "--o3-temp abc:"},
      {[](auto& o) { o.uncheck = {"6:1"}; }, "--uncheck 6:1: expected SLIT:SLOT"},
      {[](auto& o) { o.markOzone = -1; }, "--mark-ozone -1:"},
      {[&](auto& o) { o.oldDcf = missing; }, "No such file or directory."},
      {[&](auto& o) { o.oldDcf = fifo; }, "not a regular file."},  // never opened: no hang
      {[&](auto& o) { o.oldDcf = dir.path().string(); }, "not a regular file."},
      {[&](auto& o) { o.out = missing; }, "--out " + missing + ": no such directory."},
      {[&](auto& o) { o.dcf = missing + "/dcf1"; }, "does not exist."},
      {[&](auto& o) { o.dcf = dir.path().string(); }, "is a directory"},
      {[&](auto& o) { o.json = missing + "/run.json"; }, "does not exist."},
      {[&](auto& o) { o.directory = missing; }, "process " + missing + ": no such directory."},
      {[&](auto& o) { o.directory = fifo; }, "process " + fifo + ": not a directory."},
      {[](auto& o) { o.day = "abc"; }, "--day abc: expected a day of the year"},
      {[](auto& o) { o.day = "400"; }, "--day 400:"},
      {[](auto& o) { o.day = "0"; }, "--day 0:"},
      {[&](auto& o) { o.oldDcf = nonsense; },
       "--old-dcf " + nonsense +
           ": not a dispersion-constants file: the dispersion of slit 1 "
           "turns back at step 50, within the micrometer's steps 0 to 9999."},
      {[](auto& o) {
         // Both outputs are sent to standard output at once.
         o.json = "-";
         o.pdf = "-";
       },
       "--json - and --pdf -: only one of them can go to standard output."},
  };
  for (const auto& c : cases) {
    ProcessOptions o = Options();
    // The JSON path is set before the case runs, so the existence check below shows whether
    // anything was written. The --json cases replace it.
    o.json = (dir.path() / "run.json").string();
    c.set(o);
    const TestRun run = RunTest(o);
    EXPECT_EQ(run.status, 2) << c.message;
    // Every refusal message starts with the command's prefix.
    EXPECT_EQ(run.messages.rfind("gratingcal: process ", 0), 0u) << run.messages;
    EXPECT_NE(run.messages.find(c.message), std::string::npos) << run.messages;
    // No blocks means no scan was loaded.
    EXPECT_TRUE(run.blocks.empty()) << c.message;  // nothing loaded
    EXPECT_FALSE(fs::exists(dir.path() / "run.json")) << c.message;
  }
}

// A day is typed as the three digits of the scan files' names.
TEST(ProcessOptions, DayIsTheDayOfTheYear) {
  ProcessOptions o = Options();
  o.day = "106";
  // The blocks of that day name the scan file W1010619.185.
  const TestRun day106 = RunTest(o);
  EXPECT_NE(day106.blocks.find("W1010619.185"), std::string::npos) << day106.blocks;
  // A leading zero selects the same day and gives identical blocks.
  o.day = "0106";
  EXPECT_EQ(RunTest(o).blocks, day106.blocks);
  o.day = "1";  // day 001, not every name with a 1 where the day begins (W1010619.185)
  EXPECT_NE(RunTest(o).error.find("for day 1: no file of that day"), std::string::npos);
}

TEST(ProcessOptions, TheEndsOfEachRangeAreAccepted) {
  // The same options object is reused, and all four fields are overwritten on every pass.
  ProcessOptions o = Options();
  for (const char* zero : {"0", "9999"})
    for (const char* range : {"4", "50"})
      for (const char* temperature : {"-80.15", "19.85"}) {
        o.zero = {zero};
        // The calibration step accepts the same 0 to 9999 range as the zero.
        o.calStep = {zero};
        o.stepRange = {range};
        o.o3Temp = {temperature};
        // For accepted options, CheckProcessOptions returns a false value, meaning no error.
        EXPECT_FALSE(CheckProcessOptions(o)) << zero << ' ' << range << ' ' << temperature;
      }
  o.json = "-";  // standard output
  EXPECT_FALSE(CheckProcessOptions(o));
}

// "MK O3" goes round four stages; a count beyond what changes anything gives the grid of the
// smallest count that lands on the same stage, at once.
TEST(ProcessOptions, MarkOzoneBeyondItsStagesReturnsAtOnce) {
  for (bool cubic : {false, true}) {
    ProcessOptions o = Options();
    o.cubic = cubic;
    // 43 = 4·10 + 3: ten full rounds of four stages, then three more.
    o.markOzone = 4 * 10 + 3;
    const TestRun some = RunTest(o);
    // 2147483647 = 4·536870911 + 3, so it lands on the same stage as 43.
    o.markOzone = INT_MAX;  // also 3 beyond a whole number of rounds
    const TestRun most = RunTest(o);
    EXPECT_EQ(most.blocks, some.blocks) << cubic;
    EXPECT_EQ(most.status, some.status) << cubic;
    // 0 lands on a different stage, so its grid must differ.
    o.markOzone = 0;
    EXPECT_NE(RunTest(o).blocks, some.blocks) << cubic;
  }
}

}  // namespace
}  // namespace gc
