// The files of a save compared byte for byte with golden copies. On a difference the actual file
// is left in the build directory and the failure shows `diff -u golden actual`.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "report/save_command.h"
#include "report_fixture.h"
#include "shell/text_file.h"
#include "support/test_support.h"

namespace gc::test {
namespace {

namespace fs = std::filesystem;

std::string RunCommand(const std::string& command) {
  std::string output;
  if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    ::pclose(pipe);
  }
  return output;
}

// Compares `actual` with the golden file of the same name in `goldenDir`. GC_UPDATE_GOLDEN=1
// rewrites the golden file instead (review the change before committing it).
void ExpectGolden(const fs::path& actual, const std::string& goldenDir) {
  const fs::path golden = fs::path(FixturePath("report")) / goldenDir / actual.filename();
  const std::string got = ReadWholeFile(actual.string());
  if (const char* update = std::getenv("GC_UPDATE_GOLDEN"); update && std::string(update) == "1") {
    fs::create_directories(golden.parent_path());
    std::ofstream(golden, std::ios::binary) << got;
    return;
  }
  std::string want;
  try {
    want = ReadWholeFile(golden.string());
  } catch (const Error&) {
    ADD_FAILURE() << "no golden file " << golden;
  }
  if (got == want) return;
  const fs::path kept = fs::path(GC_BINARY_DIR) / "report-actual" / goldenDir / actual.filename();
  fs::create_directories(kept.parent_path());
  fs::copy_file(actual, kept, fs::copy_options::overwrite_existing);
  ADD_FAILURE() << actual.filename() << " differs from its golden copy; actual kept in " << kept
                << "\n"
                << RunCommand("diff -u '" + golden.string() + "' '" + kept.string() + "'");
}

TEST(GoldenFiles, QuadraticRunWritesFiveFiles) {
  TempDir dir;
  auto model = QuadraticRun();
  ChooseDcf(*model, dir.path() / "dcf12345.185");
  ScriptedOperator op;
  ASSERT_TRUE(SaveClick(*model, op, kSaveDate));
  EXPECT_TRUE(op.warnings.empty());
  EXPECT_EQ(test::DirectoryNames(dir.path()),
            (std::vector<std::string>{"dcf12345.185", "dcf12345.185.cov", "dcf12345.185.dwl",
                                      "lf12345.185", "lf12345.185.dat"}));
  for (const char* name : {"lf12345.185", "lf12345.185.dat", "dcf12345.185", "dcf12345.185.dwl"})
    ExpectGolden(dir.path() / name, "quadratic");
}

TEST(GoldenFiles, CubicRunWritesSixFiles) {
  TempDir dir;
  auto model = CubicRun();
  ChooseDcf(*model, dir.path() / "dcf12345.185");
  ScriptedOperator op;
  ASSERT_TRUE(SaveClick(*model, op, kSaveDate));
  EXPECT_TRUE(op.warnings.empty());
  EXPECT_EQ(test::DirectoryNames(dir.path()),
            (std::vector<std::string>{"dcf12345.185", "dcf12345.185.cov", "dcf12345.185.cubic",
                                      "dcf12345.185.dwl", "lf12345.185", "lf12345.185.dat"}));
  for (const char* name :
       {"lf12345.185", "lf12345.185.dat", "dcf12345.185", "dcf12345.185.cubic", "dcf12345.185.dwl"})
    ExpectGolden(dir.path() / name, "cubic");
}

}  // namespace
}  // namespace gc::test
