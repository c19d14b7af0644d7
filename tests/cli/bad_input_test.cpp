// A dispersion test directory mixed with damaged files: the batch command must not crash, must
// warn once per damaged file, and must give the same results as for the good files alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <sstream>

#include "cli/process_command.h"
#include "support/test_support.h"

namespace gc {
namespace {

namespace fs = std::filesystem;

struct RunResult {
  int status;
  std::string out, err;
};

RunResult RunProcess(const std::string& dir, bool cubic) {
  ProcessOptions options;
  options.directory = dir;
  options.cubic = cubic;
  std::ostringstream out, err;
  const int status = RunProcessCommand(options, out, err);
  return {status, out.str(), err.str()};
}

std::string AfterFilesBlock(const std::string& out) {
  return out.substr(out.find("== Grid =="));
}

std::string Rows(int n, const std::string& count) {
  std::string text;
  for (int i = 0; i < n; ++i) text += " " + std::to_string(900 + 10 * i) + "  " + count + "\r\n";
  return text;
}

TEST(BadInput, DamagedFilesAreReportedAndLeaveTheResultsOfTheGoodOnes) {
  test::TempDir good, mixed;
  for (const auto& entry : fs::directory_iterator(test::RealDataPath("test185_19_108"))) {
    fs::copy(entry.path(), good.path());
    fs::copy(entry.path(), mixed.path());
  }
  std::mt19937 random(7);
  std::string binary(4096, '\0');
  for (auto& c : binary) c = static_cast<char>(random());
  std::string huge = "3000.0\r\n";
  while (huge.size() < 8 * 1024 * 1024) huge += "12a 3\r\n";
  // Every kind of damage; the names sort between the good files so loading interleaves.
  const std::vector<std::pair<std::string, std::string>> damaged = {
      {"W1210619.185", ""},                                // empty
      {"W1310619.185", "3341.484\r\n" + Rows(40, "100")},  // fewer rows than 62
      {"W1410619.185", "3341.484\r\n" + Rows(62, "nan")},  // not a number
      {"W1510619.185", "3341.484\r\n" + Rows(62, "-1")},   // counts out of limits
      {"W1610619.185", "3341.484\r\n" + Rows(62, "100")},  // slit digit 6
      {"W1910619.185", "3341.484\r\n" + Rows(62, "100")},  // slit digit 9
      {"W2010619.185", binary},                            // binary bytes
      {"W2110619.185", huge},                              // 8 MB of rubbish
      {"W2210619.18x", "2500.0\r\n" + Rows(62, "100")},    // other instrument, bad wavelength
      {"W2510619.185", "abc"},                             // text
  };
  for (const auto& [name, content] : damaged) mixed.Write(name, content);

  for (const bool cubic : {false, true}) {
    const RunResult alone = RunProcess(good.path().string(), cubic);
    const RunResult withDamage = RunProcess(mixed.path().string(), cubic);
    ASSERT_EQ(alone.status, 0) << alone.err;
    ASSERT_EQ(withDamage.status, 0) << withDamage.err;
    EXPECT_EQ(AfterFilesBlock(withDamage.out), AfterFilesBlock(alone.out));
    for (const auto& [name, content] : damaged) {
      EXPECT_NE(withDamage.out.find(name), std::string::npos) << name;
      const std::string line = withDamage.out.substr(withDamage.out.find(name));
      EXPECT_EQ(line.substr(0, line.find('\n')).find("not stored: "), 17u) << line;
    }
    // One warning per damaged file and nothing more: a file that is refused says only why, not
    // what its instrument or header would have been. The instrument stays that of the test.
    std::size_t warnings = 0;
    for (std::size_t p = 0; (p = withDamage.err.find("Warning! ", p)) != std::string::npos; ++p)
      ++warnings;
    EXPECT_EQ(warnings, damaged.size()) << withDamage.err;
  }
}

TEST(BadInput, TwentyOneWavelengthsAndDuplicates) {
  test::TempDir dir;
  dir.Write("dsp.185", "a\r\nb\r\nc\r\n138\r\n2669\r\n");
  // Clean triangles at 21 different wavelengths on slit 1; the 21st finds no slot.
  for (int k = 0; k < 21; ++k) {
    std::string rows;
    for (int i = 0; i < 62; ++i) {
      const int s = 1000 + 10 * (i < 31 ? i : 61 - i);
      const double d = std::abs(s - 1150.0);
      rows += " " + std::to_string(s) + "  " +
              std::to_string(d < 60 ? 5000 * (1 - d / 60) + 50 : 50) + "\r\n";
    }
    const std::string wavelength = std::to_string(2900 + 30 * k) + ".0\r\n";
    dir.Write(std::string("w1") + "1" + static_cast<char>('a' + k) + "06.185", wavelength + rows);
    if (k == 3)
      dir.Write("w11" + std::string(1, static_cast<char>('a' + k)) + "07.185", wavelength + rows);
  }
  const RunResult run = RunProcess(dir.path().string(), false);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("all 20 line slots are in use"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("w11d07.185       slit 1 slot  4"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace gc
