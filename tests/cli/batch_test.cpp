// The command line itself: commands, help and the status of usage mistakes.
#include "cli/batch.h"

#include <gtest/gtest.h>

#include <fstream>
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

// Every option that a command's help lists has its entry in the manual page.
TEST(CommandLine, ManualPageCoversEveryCommandAndOption) {
  std::ifstream page(std::string(GC_EXAMPLES_DIR) + "/../packaging/gratingcal.1");
  std::stringstream text;
  text << page.rdbuf();
  const std::string manual = text.str();
  ASSERT_FALSE(manual.empty());
  std::istringstream commands(Gratingcal({"--help"}).out);
  int count = 0, options = 0;
  bool inCommands = false;
  for (std::string line; std::getline(commands, line);) {
    if (line.rfind("Subcommands:", 0) == 0) {
      inCommands = true;
      continue;
    }
    if (!inCommands || line.size() < 3 || line[0] != ' ') continue;
    const std::string command = line.substr(2, line.find(' ', 2) - 2);
    ++count;
    EXPECT_NE(manual.find(".SS \"" + command + " "), std::string::npos) << command;
    std::istringstream help(Gratingcal({command, "--help"}).out);
    for (std::string option; std::getline(help, option);) {
      if (option.rfind("  --", 0) != 0) continue;
      std::string name = option.substr(2, option.find(' ', 2) - 2);
      std::string escaped;  // the manual page writes each "-" as "\-"
      for (char c : name) escaped += c == '-' ? std::string("\\-") : std::string(1, c);
      EXPECT_NE(manual.find(escaped), std::string::npos) << command << ' ' << name;
      ++options;
    }
  }
  EXPECT_GE(count, 3);
  EXPECT_GE(options, 25);
}

}  // namespace
}  // namespace gc
