// Paths beyond ASCII, given in UTF-8 as the program takes its arguments: a test directory is read
// and its files saved under such names, on Linux and on Windows alike.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/batch.h"
#include "platform/paths.h"
#include "shell/text_file.h"
#include "support/test_support.h"

namespace gc {
namespace {

namespace fs = std::filesystem;
using platform::PathOf;
using platform::TextOf;

int Gratingcal(std::vector<std::string> args, std::string& err) {
  args.insert(args.begin(), "gratingcal");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  std::ostringstream out, errors;
  const auto status = RunBatch(static_cast<int>(argv.size()), argv.data(), {}, out, errors);
  err = errors.str();
  return status.value_or(-1);
}

TEST(NonAsciiPaths, UTF8TextAndPathsGoBothWays) {
  const std::string name =
      "Pr\xC3\xBC"
      "fung_185";                                                 // Prüfung_185
  const std::string nested = name + "/\xE6\xB8\xAC\xE8\xA9\xA6";  // Prüfung_185/測試
  EXPECT_EQ(TextOf(PathOf(name)), name);
  EXPECT_EQ(TextOf(PathOf(nested).filename()), "\xE6\xB8\xAC\xE8\xA9\xA6");
  EXPECT_EQ(TextOf(PathOf(nested).parent_path()), name);
#ifdef _WIN32
  EXPECT_EQ(PathOf(name).native(), L"Pr\u00FCfung_185");  // what the wide-character calls get
#endif
}

TEST(NonAsciiPaths, ATestIsReadAndSavedUnderNamesBeyondAscii) {
  test::TempDir tmp;
  const std::string base = TextOf(tmp.path());
  const std::string ascii = base + "/plain";
  const std::string input = base +
                            "/Pr\xC3\xBC"
                            "fung_185/\xE6\xB8\xAC\xE8\xA9\xA6";
  const std::string output = base + "/Ausgabe_\xC3\xA4\xC3\xB6\xE6\xB8\xAC";
  for (const std::string& dir : {ascii, input, output}) fs::create_directories(PathOf(dir));
  fs::copy(PathOf(std::string(GC_EXAMPLES_DIR) + "/real185"), PathOf(input));
  fs::copy(PathOf(std::string(GC_EXAMPLES_DIR) + "/real185"), PathOf(ascii));

  std::string err;
  ASSERT_EQ(Gratingcal({"process", ascii, "--quiet", "--dcf", ascii + "/dcf.185"}, err), 0) << err;
  const std::string dcf = output + "/dcf\xE6\xB8\xAC.185";
  const std::string json = output + "/\xC3\xBC.json";
  ASSERT_EQ(Gratingcal({"process", input, "--quiet", "--dcf", dcf, "--json", json}, err), 0) << err;
  EXPECT_EQ(ReadWholeFile(dcf), ReadWholeFile(ascii + "/dcf.185"));
  EXPECT_TRUE(fs::is_regular_file(PathOf(json)));
  // The record names the test directory as it was given, in UTF-8.
  EXPECT_NE(ReadWholeFile(json).find("\xE6\xB8\xAC\xE8\xA9\xA6"), std::string::npos);

  // A simulated test written into a new directory of such a name, and read back.
  const std::string simulated = output + "/sim_\xC3\xA9";
  ASSERT_EQ(Gratingcal({"simulate", simulated, "--seed", "3"}, err), 0) << err;
  EXPECT_TRUE(fs::is_regular_file(PathOf(simulated + "/truth.json")));
  ASSERT_EQ(Gratingcal({"process", simulated, "--quiet", "--out", simulated}, err), 0) << err;
  EXPECT_TRUE(fs::is_regular_file(PathOf(simulated + "/lf")));

  // A campaign over the test, its reports in a directory per test under such a name.
  const std::string reports = output + "/Berichte_\xC3\xBC";
  fs::create_directories(PathOf(reports));
  ASSERT_EQ(Gratingcal({"campaign", input, "--out", reports}, err), 0) << err;
  EXPECT_TRUE(fs::is_regular_file(PathOf(reports + "/\xE6\xB8\xAC\xE8\xA9\xA6/lf")));
}

}  // namespace
}  // namespace gc
