// The command line itself: commands, help and the status of usage mistakes.
#include "cli/batch.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace gc {
namespace {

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

TEST(CommandLine, UsageMistakesGiveStatusTwoAndSaySo) {
  const std::string sample = std::string(GC_EXAMPLES_DIR) + "/real185";
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"foo"}, "unknown command \"foo\"; the commands are process, compare, simulate"},
      {{"process"}, "DIR is required"},
      {{"process", sample, "--bogus"}, "--bogus"},
      {{"process", sample, "--step-range", "1000"}, "--step-range 1000:"},
      {{"process", sample, "--mark-ozone", "-3"}, "--mark-ozone"},
  };
  for (const auto& c : cases) {
    const CommandLine r = Gratingcal(c.args);
    EXPECT_EQ(r.status, 2) << c.args[0];
    EXPECT_EQ(r.err.rfind("gratingcal: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
  }
  EXPECT_FALSE(Gratingcal({}).status);  // no arguments: the window
}

TEST(CommandLine, HelpGivesEachOptionItsTypeAndDefault) {
  for (const char* command : {"process", "simulate", "compare"}) {
    const CommandLine r = Gratingcal({command, "--help"});
    ASSERT_EQ(r.status, 0);
    std::istringstream lines(r.out);
    int options = 0;
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("  --", 0) != 0 || line.find("--help") != std::string::npos) continue;
      ++options;
      EXPECT_TRUE(line.find("Default: ") != std::string::npos ||
                  line.find("(required)") != std::string::npos)
          << command << ": " << line;
    }
    EXPECT_GE(options, 3) << r.out;
  }
  EXPECT_NE(Gratingcal({"process", "--help"}).out.find("--step-range N"), std::string::npos);
}

}  // namespace
}  // namespace gc
