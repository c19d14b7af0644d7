/*
 * Exercises the platform file layer on real files in a temporary directory. It covers exclusive
 * creation of a file locked by its writer, writing and syncing it, and RenameDetached moving a
 * batch of sources onto their targets in order. Read reads a file back through ReadRegular and
 * fails the test on any error.
 */
#include "platform/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/paths.h"
#include "support/test_support.h"

namespace gc::platform {
namespace {

namespace fs = std::filesystem;

std::string Read(const std::string& path) {
  std::string bytes;
  EXPECT_FALSE(ReadRegular(path, 1000, bytes).error) << path;
  return bytes;
}

// A writer's temporary file: a name taken once, locked against every other writer (also another
// handle of this process) until it is closed, then renamed over its target. The names are UTF-8,
// beyond ASCII, as the program passes them on every system.
TEST(PlatformFiles, ANewFileIsLockedByItsWriterAndRenamedOverItsTarget) {
  test::TempDir tmp;
  // The literal is split so that the hex escape ends before "fung", because 'f' is a hex digit and
  // would otherwise be read into the escape.
  const std::string dir = TextOf(tmp.path() / PathOf("Pr\xC3\xBC"
                                                     "fung_\xE6\xB8\xAC\xE8\xA9\xA6"));
  fs::create_directories(PathOf(dir));
  const std::string target = TextOf(PathOf(dir) / PathOf("dcf\xC3\xA9.185"));
  const std::string temporary = target + ".tmp-gratingcal-1-abcdef";

  File writer;
  ASSERT_FALSE(CreateNewFile(temporary, writer));
  File second;
  // A second exclusive create of the same name fails while the first handle is still open.
  EXPECT_EQ(CreateNewFile(temporary, second), std::errc::file_exists);
  // Another handle in this same process is refused the lock while the writer holds it.
  EXPECT_EQ(TryLockPath(temporary), LockResult::Busy);
  ASSERT_FALSE(WriteAll(writer, "new\r\n"));
  ASSERT_FALSE(Sync(writer));
  ASSERT_FALSE(writer.Close());
  // After Close the writer's lock is gone, so the attempt gets Locked instead of Busy.
  EXPECT_EQ(TryLockPath(temporary), LockResult::Locked);

  File old;
  // The target already exists, so the rename has to replace it.
  ASSERT_FALSE(CreateNewFile(target, old));
  ASSERT_FALSE(WriteAll(old, "old\r\n"));
  ASSERT_FALSE(old.Close());
  const RenameOutcome renamed = RenameDetached({{temporary, target}});
  EXPECT_EQ(renamed.done, 1u);
  EXPECT_FALSE(renamed.error) << renamed.error.message();
  EXPECT_EQ(Read(target), "new\r\n");

  const std::vector<std::string> names = DirectoryEntries(dir);
  // Only the target remains: the temporary name is gone, and the UTF-8 name comes back byte for
  // byte.
  EXPECT_EQ(names, std::vector<std::string>{"dcf\xC3\xA9.185"});
  Node node;
  ASSERT_FALSE(Inspect(target, true, node));
  EXPECT_EQ(node.kind, NodeKind::Regular);
}

TEST(PlatformFiles, TheRenamesStopAtTheFirstThatFails) {
  test::TempDir tmp;
  const std::string a = tmp.Write("a.tmp", "a"), b = tmp.Write("b.tmp", "b");
  const std::string absent = (tmp.path() / "absent.tmp").string();
  // The middle pair names a source that does not exist.
  const RenameOutcome outcome = RenameDetached({{a, (tmp.path() / "a").string()},
                                                {absent, (tmp.path() / "c").string()},
                                                {b, (tmp.path() / "b").string()}});
  EXPECT_EQ(outcome.done, 1u);
  EXPECT_TRUE(outcome.error);
  // The first rename succeeded and the second failed, so the third was never tried and b.tmp keeps
  // its name.
  EXPECT_EQ(test::DirectoryNames(tmp.path()), (std::vector<std::string>{"a", "b.tmp"}));
}

}  // namespace
}  // namespace gc::platform
