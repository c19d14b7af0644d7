#include "shell/text_file.h"

#include "shell/output_set.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "platform/files.h"
#include "platform/paths.h"
#include "support/test_support.h"

namespace gc {
namespace {

namespace fs = std::filesystem;

// Some of these drive what POSIX systems alone have: modes and the umask, named pipes made with
// mkfifo, /dev names, symbolic links and flock on a directory (which Windows cannot lock). They run
// on Linux only.
#ifndef _WIN32

// What a named pipe's reader gets until the writer closes it.
std::string ReadWholeFileOfPipe(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

mode_t ModeOf(const std::string& path) {
  struct stat st;
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

mode_t CurrentUmask() {
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return mask;
}

// Every kind of target with what it gets.
TEST(WriteFile, EachKindOfTargetGetsTheBytesItsOwnWay) {
  test::TempDir dir;
  const fs::path d = dir.path();

  // A new file follows the umask; a replaced one keeps its mode.
  WriteFile((d / "new").string(), "one", std::cout);
  EXPECT_EQ(ReadWholeFile((d / "new").string()), "one");
  EXPECT_EQ(ModeOf((d / "new").string()), 0666 & ~CurrentUmask());
  const std::string kept = dir.Write("kept", "old");
  ::chmod(kept.c_str(), 0600);
  WriteFile(kept, "new", std::cout);
  EXPECT_EQ(ReadWholeFile(kept), "new");
  EXPECT_EQ(ModeOf(kept), 0600u);

  // "-" and the names of standard output go to the stream given for it.
  for (const char* name : {"-", "/dev/stdout"}) {
    std::ostringstream out;
    WriteFile(name, "record\n", out);
    EXPECT_EQ(out.str(), "record\n") << name;
  }

  // A symbolic link keeps the link, also a dangling one; the file it points to gets the bytes.
  const std::string target = dir.Write("target", "old");
  fs::create_symlink("target", d / "link");
  fs::create_symlink("absent", d / "dangling");
  WriteFile((d / "link").string(), "through", std::cout);
  WriteFile((d / "dangling").string(), "made", std::cout);
  EXPECT_TRUE(fs::is_symlink(d / "link"));
  EXPECT_TRUE(fs::is_symlink(d / "dangling"));
  EXPECT_EQ(ReadWholeFile(target), "through");
  EXPECT_EQ(ReadWholeFile((d / "absent").string()), "made");

  // A device is written in place, never replaced.
  WriteFile("/dev/null", "nothing", std::cout);
  EXPECT_TRUE(fs::is_character_file("/dev/null"));

  // A named pipe: its reader gets the bytes and the pipe stays.
  const fs::path pipe = d / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  std::string read;
  std::thread reader([&] { read = ReadWholeFileOfPipe(pipe.string()); });
  WriteFile(pipe.string(), "piped", std::cout);
  reader.join();
  EXPECT_EQ(read, "piped");
  EXPECT_TRUE(fs::is_fifo(pipe));

  // A directory is refused by name.
  try {
    WriteFile(d.string(), "x", std::cout);
    ADD_FAILURE() << "a directory was written";
  } catch (const Error& e) {
    EXPECT_EQ(e.kind(), ErrorKind::File);
    EXPECT_NE(std::string(e.what()).find("a directory"), std::string::npos) << e.what();
  }
  EXPECT_EQ(test::DirectoryNames(d), (std::vector<std::string>{"absent", "dangling", "kept", "link",
                                                               "new", "pipe", "target"}));
}

#endif  // not _WIN32

TEST(WriteFileSet, AFailingFileLeavesEveryOtherFileAsItWas) {
  test::TempDir dir;
  const std::string first = dir.Write("first", "old first");
  const std::string second = dir.Write("second", "old second");
  const std::vector<FileContent> set{{first, "new first"},
                                     {second, "new second"},
                                     {(dir.path() / "missing" / "third").string(), "third"}};
  try {
    WriteFileSet(set, std::cout);
    ADD_FAILURE() << "a file in a missing directory was written";
  } catch (const Error& e) {
    EXPECT_EQ(e.kind(), ErrorKind::File) << e.what();  // not a partial save
    EXPECT_EQ(e.file(), set[2].path);
  }
  EXPECT_EQ(ReadWholeFile(first), "old first");
  EXPECT_EQ(ReadWholeFile(second), "old second");
  EXPECT_EQ(test::DirectoryNames(dir.path()), (std::vector<std::string>{"first", "second"}));
}

// A killed save leaves its temporary files; the next save into the directory removes those whose
// process is gone, and those that no writer holds and that were last written a while ago (a
// killed process holds none, and its number may be taken again). It leaves alone the temporary
// file of a set still being written, also one of this process, and one just made.
TEST(WriteFileSet, RemovesTheTemporaryFilesOfKilledSaves) {
  test::TempDir dir;
  const std::string ownPid = std::to_string(platform::CurrentProcess());
  const std::string gone = dir.Write("lf1.185.tmp-gratingcal-999999999-abcdef", "torn");
  const std::string reused = dir.Write("dcf1.185.tmp-gratingcal-" + ownPid + "-abcdef", "torn");
  fs::last_write_time(reused, fs::file_time_type::clock::now() - std::chrono::minutes(1));
  const std::string fresh = dir.Write("dcf1.185.dwl.tmp-gratingcal-" + ownPid + "-abcdef", "new");
  const std::string unrelated = dir.Write("notes.tmp", "mine");
  OutputSet streaming(std::cout);
  streaming.Write(streaming.Add((dir.path() / "table.csv").string()), "row 1\n");
  EXPECT_EQ(StaleTemporaryFiles(dir.path().string()), (std::vector<std::string>{reused, gone}));

  WriteFile((dir.path() / "lf1.185").string(), "saved", std::cout);
  std::vector<std::string> names = test::DirectoryNames(dir.path());
  ASSERT_EQ(names.size(), 4u);
  EXPECT_EQ(names[0], fs::path(fresh).filename());
  EXPECT_EQ(names[1], "lf1.185");
  EXPECT_EQ(names[2], "notes.tmp");
  EXPECT_EQ(names[3].rfind("table.csv.tmp-gratingcal-" + ownPid + "-", 0), 0u) << names[3];
  streaming.Write(0, "row 2\n");
  streaming.Commit();
  EXPECT_EQ(ReadWholeFile((dir.path() / "table.csv").string()), "row 1\nrow 2\n");
}

// The outputs of a set become the new files together at the commit, and a set given up changes no
// file and leaves no temporary file behind.
TEST(OutputSet, ReplacesItsFilesOnlyAsAWholeSet) {
  test::TempDir dir;
  const std::string table = dir.Write("table.csv", "old table");
  const std::string record = (dir.path() / "record.json").string();
  {
    OutputSet set(std::cout);
    set.Write(set.Add(table), "row 1\n");
    set.Write(set.Add(record), "{}\n");
    EXPECT_EQ(ReadWholeFile(table), "old table");
    EXPECT_FALSE(fs::exists(record));
    EXPECT_EQ(test::KindThrown([&] { set.Add((dir.path() / "missing" / "plot.png").string()); }),
              ErrorKind::File);
  }
  EXPECT_EQ(ReadWholeFile(table), "old table");
  EXPECT_EQ(test::DirectoryNames(dir.path()), (std::vector<std::string>{"table.csv"}));

  OutputSet set(std::cout);
  const std::size_t rows = set.Add(table), json = set.Add(record);
  set.Write(rows, "row 1\n");
  set.Write(json, "{}\n");
  set.Write(rows, "row 2\n");
  set.Commit();
  EXPECT_EQ(ReadWholeFile(table), "row 1\nrow 2\n");
  EXPECT_EQ(ReadWholeFile(record), "{}\n");
  EXPECT_EQ(test::DirectoryNames(dir.path()),
            (std::vector<std::string>{"record.json", "table.csv"}));
}

#ifndef _WIN32
TEST(WriteFileSet, TwoNamesOfOneFileAreRefusedBeforeAnythingIsWritten) {
  test::TempDir dir;
  const std::string real = dir.Write("real.json", "old");
  fs::create_symlink("real.json", dir.path() / "link.json");
  const struct {
    std::string a, b;
  } cases[] = {
      {real, (dir.path() / "." / "real.json").string()},
      {real, (dir.path() / "link.json").string()},
      {"-", "/dev/stdout"},
  };
  for (const auto& c : cases) {
    std::ostringstream out;
    EXPECT_EQ(test::KindThrown([&] {
                WriteFileSet({{c.a, "one"}, {c.b, "two"}}, out);
              }),
              ErrorKind::File)
        << c.b;
    EXPECT_EQ(ReadWholeFile(real), "old") << c.b;
    EXPECT_EQ(out.str(), "") << c.b;
  }
}

// A set streams its outputs: a pipe gets the bytes as they come, before the set is complete,
// while a regular file is replaced only when the whole set is; a set left unfinished changes no
// file and leaves no temporary file.
TEST(OutputSet, StreamsIntoPipesAndReplacesFilesOnlyAsAWholeSet) {
  test::TempDir dir;
  const fs::path pipe = dir.path() / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const std::string table = dir.Write("table.csv", "old");
  {
    OutputSet set(std::cout);
    const std::size_t piped = set.Add(pipe.string()), file = set.Add(table);
    set.Write(piped, "row 1\n");
    set.Write(file, "row 1\n");
    char got[16] = {};
    EXPECT_EQ(::read(reader, got, sizeof got), 6);
    EXPECT_STREQ(got, "row 1\n");
    EXPECT_EQ(ReadWholeFile(table), "old");
    // An output that cannot be written stops the set.
    EXPECT_EQ(test::KindThrown([&] { set.Add((dir.path() / "missing" / "plot.png").string()); }),
              ErrorKind::File);
  }
  ::close(reader);
  EXPECT_EQ(ReadWholeFile(table), "old");
  EXPECT_EQ(test::DirectoryNames(dir.path()), (std::vector<std::string>{"pipe", "table.csv"}));

  // A new file of a set gets 0666 less the umask.
  const mode_t mask = ::umask(077);
  OutputSet set(std::cout);
  set.Write(set.Add((dir.path() / "new.csv").string()), "row\n");
  set.Commit();
  ::umask(mask);
  EXPECT_EQ(ModeOf((dir.path() / "new.csv").string()), 0600u);
}

TEST(OutputSet, NamesOfOneFileHaveOneKey) {
  test::TempDir dir;
  const fs::path d = dir.path();
  fs::create_directories(d / "sub");
  const std::string real = dir.Write("real.csv", "x");
  fs::create_symlink("real.csv", d / "link.csv");
  fs::create_hard_link(real, d / "hard.csv");
  fs::create_directory_symlink("sub", d / "alias");
  const auto key = [](const fs::path& p) { return SameFileKey(p.string()); };
  for (const fs::path& other :
       {d / "." / "real.csv", d / "sub" / ".." / "real.csv", d / "link.csv", d / "hard.csv"})
    EXPECT_EQ(key(other), key(real)) << other;
  EXPECT_EQ(key(d / "alias" / "new.csv"), key(d / "sub" / "new.csv"));  // neither exists yet
  EXPECT_NE(key(d / "sub" / "new.csv"), key(d / "new.csv"));
  EXPECT_EQ(key("-"), key("/dev/stdout"));
  EXPECT_EQ(key("/dev/null"), std::nullopt);  // a device may take several outputs
}

// A second save into the same directory waits for the first one's lock.
TEST(WriteFileSet, WaitsForAnotherSaveIntoTheSameDirectory) {
  test::TempDir dir;
  const int lock = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_EQ(::flock(lock, LOCK_EX), 0);
  std::atomic<bool> done = false;
  std::thread save([&] {
    WriteFile((dir.path() / "lf1.185").string(), "second", std::cout);
    done = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_FALSE(done);
  EXPECT_FALSE(fs::exists(dir.path() / "lf1.185"));
  ::close(lock);
  save.join();
  EXPECT_EQ(ReadWholeFile((dir.path() / "lf1.185").string()), "second");
}

TEST(ReadRegularFile, ReadsOnlyRegularFilesWithinTheLimit) {
  test::TempDir dir;
  const std::string small = dir.Write("small", "12345");
  const fs::path pipe = dir.path() / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_EQ(ReadRegularFile(small, 5), "12345");
  const struct {
    std::string path;
    std::size_t limit;
    const char* reason;
  } refused[] = {
      {small, 4, "more than the 4 bytes"},
      {pipe.string(), 100, "a named pipe"},  // and no wait for a writer
      {dir.path().string(), 100, "a directory"},
      {"/dev/zero", 100, "a character device"},
      {(dir.path() / "absent").string(), 100, "No such file"},
  };
  for (const auto& c : refused) {
    try {
      ReadRegularFile(c.path, c.limit);
      ADD_FAILURE() << c.path << " was read";
    } catch (const Error& e) {
      EXPECT_EQ(e.kind(), ErrorKind::File);
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
}
// bash's process substitution hands over /dev/fd/63, a link to "pipe:[N]": written in place,
// like /proc/self/fd/N, never taken for a place to make files in.
TEST(OutputSet, WritesThroughAnOpenDescriptorInPlace) {
  for (const char* prefix : {"/dev/fd/", "/proc/self/fd/"}) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const std::string name = prefix + std::to_string(ends[1]);
    OutputSet set(std::cout);
    set.Write(set.Add(name), "row 1\n");
    set.Commit();
    ::close(ends[1]);
    char got[16] = {};
    EXPECT_EQ(::read(ends[0], got, sizeof got), 6) << name;
    EXPECT_STREQ(got, "row 1\n") << name;
    ::close(ends[0]);
  }
}

// An output written in place after the renames that fails says exactly which files of the set
// were replaced before it.
TEST(OutputSet, AFailureInPlaceAfterTheRenamesNamesTheReplacedFiles) {
  test::TempDir dir;
  const std::string table = dir.Write("f.csv", "old");
  OutputSet set(std::cout);
  const std::size_t csv = set.Add(table), full = set.Add("/dev/full", Delivery::AfterCommit);
  set.Write(csv, "new");
  set.Write(full, "report");
  try {
    set.Commit();
    ADD_FAILURE() << "committed";
  } catch (const Error& e) {
    EXPECT_EQ(e.kind(), ErrorKind::PartialSave);
    EXPECT_EQ(std::string(e.what()),
              "Cannot write /dev/full: No space left on device. Before it these files of the set "
              "were replaced: " +
                  table + "; no file after it was written.");
  }
  EXPECT_EQ(ReadWholeFile(table), "new");
}
#endif  // not _WIN32

// The lock decides: a temporary file whose writer holds its lock is never swept, whatever its
// process number says (a writer in another PID namespace, a container or another host on a
// shared volume, has a number that names no process here). Once let go it is stale.
TEST(WriteFileSet, NeverSweepsATemporaryFileWhoseLockIsHeld) {
  test::TempDir dir;
  const std::string live = (dir.path() / "t.csv.tmp-gratingcal-999999999-abcdef").string();
  platform::File writer;
  ASSERT_FALSE(platform::CreateNewFile(live, writer));
  ASSERT_FALSE(platform::WriteAll(writer, "row 1\n"));
  fs::last_write_time(live, fs::file_time_type::clock::now() - std::chrono::minutes(1));
  EXPECT_TRUE(StaleTemporaryFiles(dir.path().string()).empty());
  WriteFile((dir.path() / "t.csv").string(), "saved", std::cout);
  EXPECT_TRUE(fs::exists(live));
  writer.Close();
  EXPECT_EQ(StaleTemporaryFiles(dir.path().string()), std::vector<std::string>{live});
}

// A temporary name borrows its target's name cut short where the whole would pass the longest
// name the file system takes (on a character's boundary): the longest names are written.
TEST(OutputSet, TemporaryNamesStayWithinTheLongestNameOfTheFileSystem) {
  test::TempDir dir;
  std::string umlauts;
  for (int i = 0; i < 125; ++i) umlauts += "\xc3\xbc";  // 250 bytes of "u" with umlaut
  for (const std::string& name : {std::string(251, 'a') + ".csv", umlauts + ".csv"}) {
    const std::string target = platform::TextOf(dir.path() / platform::PathOf(name));
    OutputSet set(std::cout);
    set.Write(set.Add(target), "row\n");
    for (const std::string& entry : platform::DirectoryEntries(dir.path().string())) {
      EXPECT_LE(platform::NameLength(entry), 255u);
      if (entry.find(".tmp-gratingcal-") != std::string::npos)
        EXPECT_EQ(entry.rfind(name.substr(0, 200), 0), 0u) << entry;
    }
    set.Commit();
    EXPECT_EQ(ReadWholeFile(target), "row\n");
  }
  const std::string tooLong = (dir.path() / std::string(256, 'b')).string();
  OutputSet set(std::cout);
  EXPECT_EQ(test::KindThrown([&] { set.Add(tooLong); }), ErrorKind::File);
}

}  // namespace
}  // namespace gc
