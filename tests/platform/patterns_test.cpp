/*
 * Checks ExpandPattern against a temporary tree. Wildcards and bracket sets may appear in any
 * component, matches come back sorted, dot names match only a dot pattern, and an unmatched
 * pattern gives an empty list.
 */
#include "platform/patterns.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_support.h"

namespace gc::platform {
namespace {

namespace fs = std::filesystem;

// The folder arguments of a campaign: wildcards in any component, sets, hidden names left out,
// results sorted, nothing for a pattern that matches nothing.
TEST(ExpandPattern, MatchesEachComponentAndSortsTheMatches) {
  test::TempDir dir;
  const std::string d = dir.path().generic_string();
  for (const char* sub : {"t185", "t186", "t2", "x185", ".t187"})
    fs::create_directory(dir.path() / sub);
  dir.Write("t185/W1010619.185", "");
  dir.Write("t186/W1020619.186", "");
  dir.Write("t186/notes.txt", "");
  const struct {
    std::string pattern;
    std::vector<std::string> matches;
  } cases[] = {
      {d + "/t*", {d + "/t185", d + "/t186", d + "/t2"}},
      {d + "/t18?", {d + "/t185", d + "/t186"}},
      {d + "/[tx]185", {d + "/t185", d + "/x185"}},
      {d + "/*/W*", {d + "/t185/W1010619.185", d + "/t186/W1020619.186"}},
      {d + "/.t*", {d + "/.t187"}},
      {d + "/t185", {d + "/t185"}},
      {d + "/none*", {}},
      {d + "/absent", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ExpandPattern(c.pattern), c.matches) << c.pattern;
}

#ifdef _WIN32
TEST(ExpandPattern, IgnoresCaseAsTheFileSystemDoes) {
  test::TempDir dir;
  const std::string d = dir.path().generic_string();
  dir.Write("W1010619.185", "");
  // The lower-case w matches the stored W.
  EXPECT_EQ(ExpandPattern(d + "/w*.185"), std::vector<std::string>{d + "/W1010619.185"});
}
#endif

}  // namespace
}  // namespace gc::platform
