// The command line itself: commands, help and the status of usage mistakes.
#include "cli/batch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace gc {
namespace {

// The status is optional because RunBatch may return no value; the call with no arguments at the
// end of the usage test expects exactly that.
struct CommandLine {
  std::optional<int> status;
  std::string out, err;
};

// Takes args by value so the char pointers made below point into this copy and stay valid for the
// whole RunBatch call. "gratingcal" is put in front as argv[0], the hooks are left empty, and both
// streams are captured as text.
CommandLine Gratingcal(std::vector<std::string> args) {
  args.insert(args.begin(), "gratingcal");
  std::vector<char*> argv;
  // std::string::data() gives a writable char* (C++17), which argv needs.
  for (std::string& a : args) argv.push_back(a.data());
  std::ostringstream out, err;
  const auto status = RunBatch(static_cast<int>(argv.size()), argv.data(), {}, out, err);
  return {status, out.str(), err.str()};
}

// Every mistake in the program's own words: the subject, then what is wrong; none of the
// command-line parser's own texts.
TEST(CommandLine, UsageMistakesGiveStatusTwoAndSaySo) {
  // A real test folder, so that process and campaign get past their DIR argument to the option
  // under test.
  const std::string sample = std::string(GC_EXAMPLES_DIR) + "/real185";
  test::TempDir tmp;
  // Never created here; after the loop it must still not exist, so no refused simulate case may
  // have written anything.
  const std::string sim = (tmp.path() / "sim").string();
  const struct {
    std::vector<std::string> args;
    // Matched as a prefix of the error stream, so any text after it is free.
    std::string says;  // the first line
  } cases[] = {
      {{"foo"}, "gratingcal: foo: no such command; the commands are process, compare, simulate"},
      {{"--bogus"}, "gratingcal: --bogus: no such option."},
      {{"process"}, "gratingcal: process DIR: missing."},
      {{"process", sample, "--bogus"}, "gratingcal: process --bogus: no such option."},
      {{"process", sample, "extra", "more"},
       "gratingcal: process extra: an argument too many (and 1 more)."},
      {{"process", sample, "--zero"}, "gratingcal: process --zero: its value (STEP) is missing."},
      {{"process", sample, "--zero", "1", "--zero", "2"},
       "gratingcal: process --zero: given 2 times; give it once."},
      {{"process", sample, "--step-range", "1000"},
       "gratingcal: process --step-range 1000: expected a whole number from 4 to 50."},
      {{"process", sample, "--mark-ozone", "abc"},
       "gratingcal: process --mark-ozone abc: expected a whole number, 0 or more."},
      {{"process", sample, "--mark-ozone", "-3"},
       "gratingcal: process --mark-ozone -3: expected a whole number, 0 or more."},
      {{"campaign", sample, "--jobs", "x"},
       "gratingcal: campaign --jobs x: expected a whole number from 1 to 256."},
      {{"campaign", sample, "--jobs", "300"},
       "gratingcal: campaign --jobs 300: expected a whole number from 1 to 256."},
      {{"compare", "a"}, "gratingcal: compare DCF2: missing."},
      {{"simulate", sim, "--seed", "x"},
       "gratingcal: simulate --seed x: expected a whole number from 0 to 18446744073709551615."},
      {{"simulate", sim, "--noise", "-1"},
       "gratingcal: simulate --noise -1: expected a decimal number, 0 or more."},
      {{"simulate", sim, "--zero", "10000"},
       "gratingcal: simulate --zero 10000: expected a whole number from 0 to 9999."},
      {{"simulate", sim, "--instrument", "12a"},
       "gratingcal: simulate --instrument 12a: expected 1 to 8 digits."},
      {{"simulate", sim, "--offsets", "0,0,0,0,0,400"},
       "gratingcal: simulate --offsets 0,0,0,0,0,400: the offset correction 400 of slit 5 puts the "
       "slit outside the grating model."},
      {{"simulate", sim, "--zero", "9999", "--calstep", "9999"},
       "gratingcal: simulate --zero 9999: with the cal step 9999 no line of the chosen set falls "
       "within the micrometer's steps."},
      {{"simulate", std::string(GC_EXAMPLES_DIR)},
       "gratingcal: simulate " + std::string(GC_EXAMPLES_DIR) + ": not empty;"},
  };
  // Every case must give status 2, start its error text with the expected line (rfind at 0 is a
  // prefix test), contain no parser wording and leave standard output empty.
  for (const auto& c : cases) {
    const CommandLine r = Gratingcal(c.args);
    EXPECT_EQ(r.status, 2) << c.says;
    EXPECT_EQ(r.err.rfind(c.says, 0), 0u) << r.err;
    // Fragments of the built-in messages of a command-line parser; their absence shows that each
    // mistake is reworded before it reaches the user.
    for (const char* parser : {"following argument", "At Most", "is required", "Could not convert",
                               "not in range", "Expected"})
      EXPECT_EQ(r.err.find(parser), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
  }
  EXPECT_FALSE(std::filesystem::exists(sim));
  // An optional converts to bool by has_value, so this fails for any status at all, 0 included.
  EXPECT_FALSE(Gratingcal({}).status);  // no arguments: the window
}

// The same mistake reads the same in process and campaign, but for the command's name.
TEST(CommandLine, ProcessAndCampaignWordTheSameMistakeAlike) {
  const std::string sample = std::string(GC_EXAMPLES_DIR) + "/real185";
  test::TempDir tmp;
  const std::string missing = (tmp.path() / "missing").string();
  // A file of plain numbers, wrong both as a directory for --out and as a constants file for
  // --old-dcf.
  const std::string file = tmp.Write("file.txt", "1 2 3\n");
  const std::vector<std::vector<std::string>> mistakes = {
      {"--day", "abc"},     {"--zero", "12x"},      {"--o3-temp", "30"},
      {"--uncheck", "7:1"}, {"--out", missing},     {"--out", file},
      {"--old-dcf", file},  {"--old-dcf", missing}, {"--zero", "1", "--zero", "2"},
      {"--cubic=maybe"}};
  // Each mistake is appended after the sample folder to a process and to a campaign command line,
  // and both runs must refuse it.
  for (const auto& mistake : mistakes) {
    std::vector<std::string> process{"process", sample}, campaign{"campaign", sample};
    process.insert(process.end(), mistake.begin(), mistake.end());
    campaign.insert(campaign.end(), mistake.begin(), mistake.end());
    const CommandLine p = Gratingcal(process), c = Gratingcal(campaign);
    EXPECT_EQ(p.status, 2) << p.err;
    EXPECT_EQ(c.status, 2) << c.err;
    ASSERT_EQ(p.err.rfind("gratingcal: process ", 0), 0u) << p.err;
    // 20 is the length of "gratingcal: process ", so this keeps the rest of the first line, which
    // campaign must repeat word for word after "gratingcal: campaign ".
    const std::string said = p.err.substr(20, p.err.find('\n') - 20);
    EXPECT_EQ(c.err.substr(0, c.err.find('\n')), "gratingcal: campaign " + said) << c.err;
  }
}

TEST(CommandLine, HelpGivesEachOptionItsTypeAndDefault) {
  for (const char* command : {"process", "simulate", "compare"}) {
    const CommandLine r = Gratingcal({command, "--help"});
    ASSERT_EQ(r.status, 0);
    std::istringstream lines(r.out);
    int options = 0;
    for (std::string line; std::getline(lines, line);) {
      // Only lines that start with two spaces and "--" are option lines; --help is left out
      // because it takes no value and has no default.
      if (line.rfind("  --", 0) != 0 || line.find("--help") != std::string::npos) continue;
      ++options;
      EXPECT_TRUE(line.find("Default: ") != std::string::npos ||
                  line.find("(required)") != std::string::npos)
          << command << ": " << line;
    }
    // At least three option lines, so a help text that lists nothing cannot pass the loop above.
    EXPECT_GE(options, 3) << r.out;
  }
  // An option that takes a value names its placeholder in the help.
  EXPECT_NE(Gratingcal({"process", "--help"}).out.find("--step-range N"), std::string::npos);
}

// Every option that a command's help lists has its entry in the manual page.
TEST(CommandLine, ManualPageCoversEveryCommandAndOption) {
  // The manual page is reached from the examples directory.
  std::ifstream page(std::string(GC_EXAMPLES_DIR) + "/../packaging/gratingcal.1");
  std::stringstream text;
  text << page.rdbuf();
  const std::string manual = text.str();
  ASSERT_FALSE(manual.empty());
  std::istringstream commands(Gratingcal({"--help"}).out);
  int count = 0, options = 0;
  bool inCommands = false;
  for (std::string line; std::getline(commands, line);) {
    // The command names are the indented lines that follow the "Subcommands:" heading of the
    // top-level help.
    if (line.rfind("Subcommands:", 0) == 0) {
      inCommands = true;
      continue;
    }
    if (!inCommands || line.size() < 3 || line[0] != ' ') continue;
    // The name runs from column 2 to the next space, e.g. "  process DIR ..." gives "process".
    const std::string command = line.substr(2, line.find(' ', 2) - 2);
    ++count;
    // Each command has a subsection header in the manual that starts with its name and a space.
    EXPECT_NE(manual.find(".SS \"" + command + " "), std::string::npos) << command;
    std::istringstream help(Gratingcal({command, "--help"}).out);
    for (std::string option; std::getline(help, option);) {
      if (option.rfind("  --", 0) != 0) continue;
      std::string name = option.substr(2, option.find(' ', 2) - 2);
      std::string escaped;  // the manual page writes each "-" as "\-"
      // E.g. "--step-range" is looked for as "\-\-step\-range".
      for (char c : name) escaped += c == '-' ? std::string("\\-") : std::string(1, c);
      EXPECT_NE(manual.find(escaped), std::string::npos) << command << ' ' << name;
      ++options;
    }
  }
  // Lower bounds on commands and options, so that a help text parsed as empty cannot pass.
  EXPECT_GE(count, 3);
  EXPECT_GE(options, 25);
}

}  // namespace
}  // namespace gc
