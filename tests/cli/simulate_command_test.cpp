/*
 * Tests `gratingcal simulate` through the batch entry point RunBatch, the way the console calls
 * it. Simulate puts the program and command names in front of the given arguments, builds an argv
 * over them and returns the status with both output streams. One test checks that the written
 * files and truth.json carry every option given. Another checks that bad options, a non-empty
 * folder or a plain file are refused with status 2 before any folder is made. The last checks the
 * date in the scan file names and in the header file.
 */
#include "cli/simulate_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/batch.h"
#include "support/test_support.h"

namespace gc {
namespace {

// Status and both output streams of one simulate run.
struct RunResult {
  int status;
  std::string out, err;
};

// args is taken by value so the names can be put in front of a local copy. argv points into its
// strings, which stay alive through the RunBatch call.
RunResult Simulate(std::vector<std::string> args) {
  args.insert(args.begin(), {"gratingcal", "simulate"});
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  std::ostringstream out, err;
  const auto status = RunBatch(static_cast<int>(argv.size()), argv.data(), {}, out, err);
  // RunBatch returns an optional status; a run that gives none shows as -1.
  return {status.value_or(-1), out.str(), err.str()};
}

TEST(SimulateCommand, WritesTheTestAndItsTruth) {
  test::TempDir tmp;
  const std::string dir = (tmp.path() / "sim").string();
  const RunResult r = Simulate({dir,
                                "--instrument",
                                "321",
                                "--seed",
                                "4",
                                "--noise",
                                "0",
                                "--lines",
                                "few",
                                "--offsets",
                                "0,0.01,0,0,-0.01,0",
                                "--zero",
                                "2500",
                                "--calstep",
                                "200",
                                "--line-error",
                                "0.03",
                                "--line-error-seed",
                                "9",
                                "--asymmetry",
                                "3",
                                "--shift",
                                "0.05"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The summary line names the 24 scan files, the header dsp.321 and truth.json in the target
  // folder.
  EXPECT_EQ(r.out, "Wrote 24 scan files, dsp.321 and truth.json into " + dir + ".\n");

  std::ifstream in(dir + "/truth.json");
  const auto truth = nlohmann::json::parse(in);
  EXPECT_EQ(truth["instrument"], "321");
  EXPECT_EQ(truth["seed"], 4);
  EXPECT_EQ(truth["lines"], "few");
  // Index 1 is the second of the six offsets given, 0.01.
  EXPECT_EQ(truth["offsetCorrections"][1], 0.01);
  EXPECT_EQ(truth["lineWavelengthError"], 0.03);
  EXPECT_EQ(truth["lineErrorSeed"], 9);
  EXPECT_EQ(truth["scanAsymmetry"], 3.0);
  EXPECT_EQ(truth["wavelengthShift"], 0.05);
  // With --line-error 0.03 and seed 9, the first file's line error is not zero.
  EXPECT_NE(truth["files"][0]["lineError"], 0.0);
  ASSERT_EQ(truth["files"].size(), 24u);
  // Every file that truth.json lists was written into the folder.
  for (const auto& file : truth["files"])
    EXPECT_TRUE(std::filesystem::exists(dir + "/" + file["name"].get<std::string>()));
  ASSERT_EQ(truth["slitWavelengths"].size(), 9u);
  // 2700 is --zero 2500 plus --calstep 200.
  EXPECT_EQ(truth["slitWavelengths"][4]["step"], 2700);
  EXPECT_NEAR(truth["slitWavelengths"][4]["wavelengths"][3].get<double>(), 3135.0, 0.2);
}

TEST(SimulateCommand, RefusesBadOptionsAndAUsedDirectory) {
  test::TempDir tmp;
  const std::string dir = tmp.path().string();
  // Each refused option gives status 2: "some" is no --lines value, and --offsets needs six
  // numbers, so "1,2,3" and a final "x" both fail, as do a --shift that is not a number and a
  // negative --line-error.
  EXPECT_EQ(Simulate({dir + "/a", "--lines", "some"}).status, 2);
  EXPECT_EQ(Simulate({dir + "/a", "--offsets", "1,2,3"}).status, 2);
  EXPECT_EQ(Simulate({dir + "/a", "--offsets", "1,2,3,4,5,x"}).status, 2);
  EXPECT_EQ(Simulate({dir + "/a", "--shift", "x"}).status, 2);
  EXPECT_EQ(Simulate({dir + "/a", "--line-error", "-0.1"}).status, 2);
  // Ordinal dates whose next day is in the same year, 1970 to 2069 (two digits in the names).
  for (const char* date : {"2023-365", "2024-367", "1969-100", "2070-100", "24-152", "2024-+52",
                           "2024-000", "2024/152"})
    EXPECT_EQ(Simulate({dir + "/a", "--date", date}).status, 2) << date;
  // None of the refused runs created the target folder.
  EXPECT_FALSE(std::filesystem::exists(dir + "/a"));
  tmp.Write("keep.txt", "x");
  // keep.txt makes the folder non-empty.
  const RunResult used = Simulate({dir});
  EXPECT_EQ(used.status, 2);  // refused before anything is written, as every option
  EXPECT_NE(used.err.find(": not empty;"), std::string::npos) << used.err;
  // Write returns the path of the file it wrote, which here becomes the target.
  const RunResult file = Simulate({tmp.Write("file", "x")});
  EXPECT_EQ(file.status, 2);
  EXPECT_NE(file.err.find(": not a directory."), std::string::npos) << file.err;
}

// The date goes into every scan file's name and the header; without it the names are those of
// day 152 of 2024.
TEST(SimulateCommand, TheDateIsInTheNamesAndTheHeader) {
  test::TempDir tmp;
  const std::string dated = (tmp.path() / "dated").string();
  // 2024 is a leap year, so day 365 has a next day, 366, in the same year; the "wa" scan names
  // carry it, as 153 follows 152 in the undated run.
  ASSERT_EQ(Simulate({dated, "--date", "2024-365", "--instrument", "7"}).status, 0);
  ASSERT_EQ(Simulate({(tmp.path() / "plain").string(), "--instrument", "7"}).status, 0);
  EXPECT_TRUE(std::filesystem::exists(tmp.path() / "dated" / "w1036524.7"));
  EXPECT_TRUE(std::filesystem::exists(tmp.path() / "dated" / "wa036624.7"));
  EXPECT_TRUE(std::filesystem::exists(tmp.path() / "plain" / "w1015224.7"));
  EXPECT_TRUE(std::filesystem::exists(tmp.path() / "plain" / "wa015324.7"));
  std::ifstream header(tmp.path() / "dated" / "dsp.7");
  std::string line;
  std::getline(header, line);
  std::getline(header, line);
  std::getline(header, line);
  // The third header line ends in CR LF; getline removes only the LF.
  EXPECT_EQ(line, "36524\r");
}

}  // namespace
}  // namespace gc
