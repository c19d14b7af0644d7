/*
 * Tests RunTest, which keeps what the process command would print in a TestRun: the output blocks,
 * the messages, the warnings, the error, the files, the saved files and an optional record. The
 * first test checks what is gathered and that RunProcessCommand prints exactly the gathered blocks
 * and messages. The second checks that warnings and errors reach the messages with their prefixes
 * and their statuses, 1 and 2. The third runs two real tests on several threads at once and
 * compares each result with a run made alone.
 */
#include "cli/test_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <vector>

#include "cli/process_command.h"
#include "support/test_support.h"

namespace gc {
namespace {

// Two real tests, a different folder for each.
const std::string kReal185 = test::RealDataPath("test185_19_108");
const std::string kReal214 = test::RealDataPath("test214_15_148");

ProcessOptions Options(const std::string& dir) {
  ProcessOptions o;
  o.directory = dir;
  return o;
}

TEST(TestRun, GathersWhatTheCommandPrintsAndTheRecord) {
  test::TempDir out;
  ProcessOptions o = Options(kReal185);
  o.out = out.path().string();
  o.uncheck = {"5:9"};
  // RecordScope::Whole asks for the record; the RunTest(o) call below, without it, gives none.
  const TestRun run = RunTest(o, RecordScope::Whole);
  ASSERT_EQ(run.status, 0) << run.messages;
  EXPECT_EQ(run.blocks.rfind("== Files ==\n", 0), 0u);
  EXPECT_NE(run.blocks.find("== Abs. ==\n3031.8  3062.79"), std::string::npos) << run.blocks;
  ASSERT_FALSE(run.files.empty());
  EXPECT_TRUE(run.files.front().stored);
  // --out writes two files, and each path given exists.
  EXPECT_EQ(run.savedFiles.size(), 2u);
  for (const std::string& file : run.savedFiles) EXPECT_TRUE(std::filesystem::exists(file));
  ASSERT_TRUE(run.record.has_value());
  EXPECT_EQ((*run.record)["savedFiles"].size(), 2u);
  EXPECT_TRUE(run.error.empty());

  // The command prints exactly what the run gathered.
  std::ostringstream printedOut, printedErr;
  // Clearing --out makes the gathered run and the printed one save nothing, so their outputs can
  // be compared.
  o.out.clear();
  const TestRun plain = RunTest(o);
  EXPECT_EQ(RunProcessCommand(o, printedOut, printedErr), plain.status);
  EXPECT_EQ(printedOut.str(), plain.blocks);
  EXPECT_EQ(printedErr.str(), plain.messages);
  EXPECT_FALSE(plain.record.has_value());
}

TEST(TestRun, WarningsAndErrorsAreGatheredToo) {
  // Three scans: the quadratic fit warns for the slits that lack lines and fits none; an old
  // constants file that does not exist is refused.
  test::TempDir dir;
  for (const char* name : {"DSP.185", "W1010619.185", "W1110619.185", "W3110619.185"})
    std::filesystem::copy_file(kReal185 + "/" + name, dir.path() / name);
  const TestRun few = RunTest(Options(dir.path().string()));
  ASSERT_FALSE(few.warnings.empty());
  EXPECT_NE(few.messages.find("Warning! " + few.warnings.front()), std::string::npos);

  // A fit that fails gives status 1, and its error appears in the messages after "gratingcal:
  // error: ".
  EXPECT_EQ(few.status, 1);
  EXPECT_NE(few.messages.find("gratingcal: error: " + few.error), std::string::npos);

  ProcessOptions o = Options(dir.path().string());
  o.oldDcf = (dir.path() / "missing").string();
  const TestRun refused = RunTest(o);
  // A missing old constants file is refused with status 2, and the messages are that single line.
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.error.find("missing"), std::string::npos);
  EXPECT_EQ(refused.messages, "gratingcal: process " + refused.error + "\n");
}

TEST(TestRun, RunsOfDifferentTestsAtOnceGiveTheirOwnResults) {
  // Reference results, made one at a time before any runs in parallel.
  const TestRun alone185 = RunTest(Options(kReal185));
  const TestRun alone214 = RunTest(Options(kReal214));
  std::vector<std::future<TestRun>> runs;
  // Four runs start on their own threads: even i takes test 185 and odd i takes test 214, so two
  // runs of each test overlap.
  for (int i = 0; i < 4; ++i)
    runs.push_back(std::async(std::launch::async,
                              [i] { return RunTest(Options(i % 2 ? kReal214 : kReal185)); }));
  for (int i = 0; i < 4; ++i) {
    const TestRun run = runs[i].get();
    EXPECT_EQ(run.blocks, (i % 2 ? alone214 : alone185).blocks) << i;
    EXPECT_EQ(run.messages, (i % 2 ? alone214 : alone185).messages) << i;
  }
}

}  // namespace
}  // namespace gc
