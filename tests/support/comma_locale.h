#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

// A locale whose decimal point is a comma, made without root: `localedef` compiles de_DE.UTF-8
// into a folder of the test's own, and a program finds it there through LOCPATH. The definitions
// come with the `locales` package (scripts/setup installs it).
namespace gc::test {

inline constexpr const char* kCommaLocale = "de_DE.UTF-8";

// Compiles the comma locale into `folder`; false when localedef is missing or fails.
inline bool MakeCommaLocale(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  const std::string command =
      "localedef -i de_DE -f UTF-8 '" + (folder / kCommaLocale).string() + "' >/dev/null 2>&1";
  return std::system(command.c_str()) == 0 &&
         std::filesystem::exists(folder / kCommaLocale / "LC_NUMERIC");
}

}  // namespace gc::test
