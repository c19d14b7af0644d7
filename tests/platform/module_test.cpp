#include "platform/module.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace gc::platform {
namespace {

TEST(ExecutablePath, NamesTheRunningProgramByItsFullPath) {
  const std::filesystem::path exe = ExecutablePath();
  EXPECT_TRUE(exe.is_absolute()) << exe;
  EXPECT_EQ(exe.stem(), "platform_tests");
  EXPECT_TRUE(std::filesystem::is_regular_file(exe)) << exe;
}

#ifdef _WIN32
TEST(LoadModule, SaysThatThisBuildHasNoDrawingModule) {
  const Module module = LoadModule("gratingcal-drawing.dll");
  EXPECT_EQ(module.handle, nullptr);
  EXPECT_NE(module.problem.find("no drawing module"), std::string::npos) << module.problem;
  EXPECT_EQ(FindSymbol(module, "gratingcal_drawing_entries"), nullptr);
}
#else
TEST(LoadModule, AModuleThatIsNotThereGivesTheSystemsReasonAndNoSymbol) {
  const std::string path =
      (std::filesystem::temp_directory_path() / "no-such-gratingcal-module.so").string();
  const Module module = LoadModule(path);
  EXPECT_EQ(module.handle, nullptr);
  EXPECT_NE(module.problem.find("no-such-gratingcal-module"), std::string::npos) << module.problem;
  EXPECT_EQ(FindSymbol(module, "gratingcal_drawing_entries"), nullptr);
}
#endif

}  // namespace
}  // namespace gc::platform
