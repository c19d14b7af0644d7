// Where the batch command's output goes: the record on standard output, the save as one set with
// the record, and write errors of standard output.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <streambuf>

#include "cli/batch.h"
#include "cli/process_command.h"
#include "cli/process_outcome.h"
#include "shell/text_file.h"
#include "support/test_support.h"

namespace gc {
namespace {

namespace fs = std::filesystem;

const std::string kSample = std::string(GC_EXAMPLES_DIR) + "/real185";

using test::Outcome;
using test::Process;

TEST(OutputTargets, RecordOnStandardOutputMovesOrDropsTheTextBlocks) {
  ProcessOptions o;
  o.directory = kSample;
  o.json = "-";
  const Outcome loud = Process(o);
  ASSERT_EQ(loud.status, 0) << loud.err;
  EXPECT_EQ(nlohmann::json::parse(loud.out)["savedFiles"].size(), 0u);
  EXPECT_NE(loud.err.find("== Files ==\n"), std::string::npos);
  EXPECT_NE(loud.err.find("== Abs. ==\n"), std::string::npos);

  o.quiet = true;
  const Outcome quiet = Process(o);
  ASSERT_EQ(quiet.status, 0) << quiet.err;
  EXPECT_EQ(quiet.out, loud.out);
  EXPECT_EQ(quiet.err.find("=="), std::string::npos) << quiet.err;
}

TEST(OutputTargets, RecordIsPartOfTheSavedSet) {
  test::TempDir dir;
  ProcessOptions o;
  o.directory = kSample;
  o.dcf = (dir.path() / "dcf1.185").string();

  // The record given the name of a saved file: refused, nothing written.
  o.json = o.dcf;
  Outcome run = Process(o);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("both be written to"), std::string::npos) << run.err;
  EXPECT_TRUE(fs::is_empty(dir.path()));

  // A file name that is no valid UTF-8 goes into the record as valid text.
  o.dcf = (dir.path() / "dcf\xff.185").string();
  o.json = (dir.path() / "run.json").string();
  run = Process(o);
  ASSERT_EQ(run.status, 0) << run.err;
  const auto record = nlohmann::json::parse(ReadWholeFile(o.json));
  EXPECT_EQ(record["savedFiles"][2], (dir.path() / "dcf\xef\xbf\xbd.185").string());
  EXPECT_TRUE(fs::exists(o.dcf));
}

// A stream buffer that takes nothing, as a full disk behind standard output.
class FullDisk : public std::streambuf {
 protected:
  int_type overflow(int_type) override { return traits_type::eof(); }
  std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

TEST(OutputTargets, StandardOutputThatTakesNothingFailsTheRun) {
  FullDisk full;
  std::ostream out(&full);
  std::ostringstream err;
  std::string dir = kSample;
  char* argv[] = {const_cast<char*>("gratingcal"), const_cast<char*>("process"), dir.data()};
  const auto status = RunBatch(3, argv, {}, out, err);
  EXPECT_EQ(status, 1);
  EXPECT_NE(err.str().find("gratingcal: cannot write to standard output"), std::string::npos)
      << err.str();
}

}  // namespace
}  // namespace gc
