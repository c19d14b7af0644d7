#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "cli/process_command.h"
#include "support/test_support.h"

namespace gc {
namespace {

std::string RunProcess(const ProcessOptions& options) {
  std::ostringstream out, err;
  EXPECT_EQ(RunProcessCommand(options, out, err), 0) << err.str();
  return out.str();
}

// The block after the Abs. block, and the record's objects. A test compared with the constants
// it saved never differs: a quadratic run with its constants file, a cubic run with the cubic
// file found beside it (the constants file holds the economised quadratic, some 0.4 Angstrom
// from the cubic at the ozone step on this test).
TEST(UncertaintyOutput, BlockAndRecordAgainstTheRunsOwnConstants) {
  test::TempDir dir;
  for (bool cubic : {false, true}) {
    SCOPED_TRACE(cubic ? "cubic" : "quadratic");
    ProcessOptions save;
    save.directory = test::RealDataPath("test185_19_108");
    save.cubic = cubic;
    save.dcf = (dir.path() / (cubic ? "dcfc.185" : "dcfq.185")).string();
    const std::string first = RunProcess(save);
    const std::size_t abs = first.find("== Abs. ==");
    const std::size_t block = first.find("== Uncertainty ==");
    ASSERT_NE(block, std::string::npos);
    EXPECT_LT(abs, block);
    EXPECT_NE(first.find("Slit 5  3", block), std::string::npos);
    EXPECT_EQ(first.find("old", block), std::string::npos);

    ProcessOptions compare;
    compare.directory = save.directory;
    compare.cubic = cubic;
    compare.oldDcf = save.dcf;
    compare.json = (dir.path() / "record.json").string();
    const std::string second = RunProcess(compare);
    // Never a difference. The quadratic misses the real test's lines; the cubic's u on this
    // test would show only a change of some 0.1 A: neither can tell.
    const std::string verdict = "Verdict: cannot be told\n";
    EXPECT_NE(second.find(verdict), std::string::npos)
        << second.substr(second.find("== Uncertainty =="));
    EXPECT_NE(second.find(cubic ? "would have been seen, more than 0.05 A"
                                : "the quadratic fit misses its lines; use the cubic mode"),
              std::string::npos);

    std::ifstream in(compare.json);
    const nlohmann::json record = nlohmann::json::parse(in);
    const auto& u = record.at("uncertainty");
    EXPECT_EQ(u.at("slitWavelengths").size(), 6u);
    EXPECT_EQ(u.at("slitWavelengthCovariance").size(), 6u);
    EXPECT_EQ(u.at("resolutions").size(), 6u);
    EXPECT_EQ(u.at("dof").size(), 6u);
    EXPECT_EQ(u.at("jointDof").is_number(), cubic);
    // Most of the quadratics' residuals on this real test lie outside the band of good lines.
    EXPECT_EQ(u.at("quality").at("flag"), cubic ? "ok" : "caution");
    EXPECT_GT(u.at("ozone").get<double>(), 0);
    EXPECT_GT(u.at("so2").get<double>(), 0);
    EXPECT_GT(u.at("ozoneInSo2").get<double>(), 0);
    const auto& c = record.at("comparison");
    EXPECT_FALSE(c.at("significant").get<bool>());
    EXPECT_EQ(c.at("result"), "cannot be told");
    EXPECT_EQ(c.at("z").size(), 6u);
    EXPECT_EQ(c.at("representation").at("new"), cubic ? "cubic fit" : "quadratic fit");
    EXPECT_EQ(c.at("representation").at("old"), cubic ? "cubic file" : "constants file");
    // The save wrote its covariance beside the constants: the old side's u is known.
    EXPECT_EQ(c.at("oldUncertainty"), "known");
    EXPECT_TRUE(c.at("pValueOldUTwice").is_null());
    EXPECT_EQ(c.at("dof"), 6);
    EXPECT_GT(c.at("pValue").get<double>(), 0.9);
    // The files hold six digits: the run's own wavelengths come back to well under a hundredth
    // of an Angstrom.
    for (const auto& d : c.at("differences")) EXPECT_LT(std::fabs(d.get<double>()), 0.01);

    // Without the covariance file the old u is unknown: the test is made for it equal to the
    // new one's and twice that.
    std::filesystem::remove(save.dcf + ".cov");
    RunProcess(compare);
    std::ifstream again(compare.json);
    const nlohmann::json assumed = nlohmann::json::parse(again).at("comparison");
    EXPECT_EQ(assumed.at("oldUncertainty"), "assumed");
    EXPECT_GE(assumed.at("pValueOldUTwice").get<double>(), assumed.at("pValue").get<double>());
    EXPECT_EQ(assumed.at("result"), "cannot be told");
  }
}

}  // namespace
}  // namespace gc
