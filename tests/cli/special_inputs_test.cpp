// Inputs that are not what they are named like: pipes, devices, directories and oversize files
// in place of scan, header and constants files. None may hang or be read whole; each is named
// with the reason, and the run goes on where the window's would.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "cli/process_command.h"
#include "cli/process_outcome.h"
#include "shell/text_file.h"
#include "support/test_support.h"

namespace gc {
namespace {

namespace fs = std::filesystem;

using test::Outcome;
using test::Process;

// A file one byte over the limit, sparse: nothing of it is ever read.
void Oversize(const fs::path& path, std::size_t limit) {
  fs::remove(path);
  std::ofstream(path).put('x');
  fs::resize_file(path, limit + 1);
}

int Warnings(const std::string& err) {
  int n = 0;
  for (std::size_t p = 0; (p = err.find("Warning!", p)) != std::string::npos; ++p) ++n;
  return n;
}

TEST(SpecialInputs, EachGetsItsReasonAndTheRunGoesOn) {
  const std::string scan = "W1710619.185";  // sorts among the real scans
  const struct {
    const char* what;
    std::function<void(const fs::path& dir)> make;
    const char* in;      // "out" or "err"
    const char* expect;  // the line or message that tells of it
  } cases[] = {
      {"scan is a named pipe", [&](const fs::path& d) { ::mkfifo((d / scan).c_str(), 0600); },
       "out",
       "W1710619.185     not stored: Cannot read the scan file W1710619.185: it is a "
       "named pipe, not a regular file."},
      {"scan is a directory", [&](const fs::path& d) { fs::create_directory(d / scan); }, "out",
       "not stored: Cannot read the scan file W1710619.185: it is a directory"},
      {"scan is a device", [&](const fs::path& d) { fs::create_symlink("/dev/zero", d / scan); },
       "out", "not stored: Cannot read the scan file W1710619.185: it is a character device"},
      {"scan is oversize", [&](const fs::path& d) { Oversize(d / scan, kScanFileLimit); }, "out",
       "not stored: Cannot read the scan file W1710619.185: it holds more than the 1048576 bytes"},
      // The real scans' trailers give ZERO and CalStep where the header file cannot.
      {"header missing", [](const fs::path& d) { fs::remove(d / "DSP.185"); }, "err",
       "Warning! Cannot read the header file dsp.185 beside the scan files (No such file or "
       "directory): ZERO 1733 and CalStep 1020 are taken from the scans' trailers"},
      {"header is a named pipe",
       [](const fs::path& d) {
         fs::remove(d / "DSP.185");
         ::mkfifo((d / "DSP.185").c_str(), 0600);
       },
       "err", "(it is a named pipe, not a regular file): ZERO 1733 and CalStep 1020 are taken"},
      {"header is oversize", [](const fs::path& d) { Oversize(d / "DSP.185", kHeaderFileLimit); },
       "err", "(it holds more than the 65536 bytes that such a file may hold): ZERO 1733"},
  };
  for (const auto& c : cases) {
    test::TempDir dir;
    for (const auto& e : fs::directory_iterator(test::RealDataPath("test185_19_108")))
      fs::copy(e.path(), dir.path());
    c.make(dir.path());
    ProcessOptions o;
    o.directory = dir.path().string();
    const Outcome run = Process(o);
    EXPECT_EQ(run.status, 0) << c.what << "\n" << run.err;
    const std::string& text = std::string(c.in) == "out" ? run.out : run.err;
    EXPECT_NE(text.find(c.expect), std::string::npos) << c.what << "\n" << text;
    // The header is reported once, not for every scan.
    EXPECT_EQ(Warnings(run.err), 1) << c.what << "\n" << run.err;
  }
}

TEST(SpecialInputs, AnOldConstantsFileThatIsNoFileStopsTheRun) {
  test::TempDir dir;
  const fs::path pipe = dir.path() / "pipe";
  ::mkfifo(pipe.c_str(), 0600);
  const fs::path big = dir.path() / "dcf.185";
  Oversize(big, kDcfFileLimit);
  const struct {
    std::string path;
    const char* reason;
  } cases[] = {{pipe.string(), "a named pipe"},
               {"/dev/zero", "a character device"},
               {big.string(), "more than the 1048576 bytes"},
               {dir.path().string(), "a directory"}};
  for (const auto& c : cases) {
    ProcessOptions o;
    o.directory = test::RealDataPath("test185_19_108");
    o.oldDcf = c.path;
    const Outcome run = Process(o);
    EXPECT_NE(run.status, 0) << c.path;
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace gc
