/*
 * Checks that ExecutablePath gives the absolute path of the running test binary, and that loading
 * an absent library yields a null handle, a problem text naming the file, and no symbol.
 */
#include "platform/module.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace gc::platform {
namespace {

TEST(ExecutablePath, NamesTheRunningProgramByItsFullPath) {
  const std::filesystem::path exe = ExecutablePath();
  EXPECT_TRUE(exe.is_absolute()) << exe;
  // stem drops any extension, so the check holds with or without ".exe".
  EXPECT_EQ(exe.stem(), "platform_tests");
  EXPECT_TRUE(std::filesystem::is_regular_file(exe)) << exe;
}

TEST(LoadModule, AModuleThatIsNotThereGivesTheSystemsReasonAndNoSymbol) {
#ifdef _WIN32
  const char* name = "no-such-gratingcal-module.dll";
#else
  const char* name = "no-such-gratingcal-module.so";
#endif
  const std::string path = (std::filesystem::temp_directory_path() / name).string();
  const Module module = LoadModule(path);
  EXPECT_EQ(module.handle, nullptr);
  EXPECT_NE(module.problem.find("no-such-gratingcal-module"), std::string::npos) << module.problem;
  EXPECT_EQ(FindSymbol(module, "gratingcal_drawing_entries"), nullptr);
}

}  // namespace
}  // namespace gc::platform
