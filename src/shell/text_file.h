#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "shell/error.h"

// Writing and reading the program's files.
//
// A save writes a set of files all or nothing by the rules of output_set.h: every regular file
// of the set is written completely to a temporary file beside it and flushed to the disk; only
// when all are complete are they renamed over their targets, back to back, and the directories
// flushed. A replaced file keeps its mode; a new file gets the usual mode less the umask.
//
// Targets that are not regular files are never replaced: "-" is standard output, an existing
// pipe, character device or socket is written in place (after the regular files of the set), and
// a symbolic link keeps the link: the file it points to gets the new content.
namespace gc {

// The name under which the drawing layer and the campaign still catch the file layer's errors.
using FileError = Error;

// One file of a save: its name and its bytes exactly as they go into it.
struct FileContent {
  std::string path;
  std::string bytes;
};

// The instrument's line ends: every "\n" becomes CR LF, on every platform.
std::string WithCrLf(const std::string& text);

enum class TargetKind {
  StandardOutput,  // "-" (and the names of standard output, such as /dev/stdout)
  Replace,         // a regular file, or a new one: written beside it and renamed over it
  Direct,          // an existing pipe, character device or socket: written in place
};

struct ResolvedTarget {
  TargetKind kind = TargetKind::Replace;
  std::string path;  // the file that is written; for a symbolic link, the file it points to
};

// Whether the name stands for standard output: "-", /dev/stdout, /dev/fd/1, /proc/self/fd/1.
bool NamesStandardOutput(const std::string& path);

// What a target name stands for. Throws a file error for a directory, a block device and a chain of
// symbolic links that does not end.
ResolvedTarget ResolveTarget(const std::string& path);

// Writes the set of files by the rules above; `standardOutput` takes the file named "-". Throws
// a file error naming the file and the reason when the set cannot be written; unless the message
// says otherwise, nothing was changed. Two names of the set that reach the same file are refused
// before anything is written.
void WriteFileSet(const std::vector<FileContent>& files, std::ostream& standardOutput);

// Writes one file by the same rules.
void WriteFile(const std::string& path, const std::string& bytes, std::ostream& standardOutput);

// The temporary files in `directory` that killed saves left (see output_set.h). The next save into
// the directory removes them.
std::vector<std::string> StaleTemporaryFiles(const std::string& directory);

// The instrument's files end their lines in CR LF; files of this program's own (JSON) in LF.
enum class LineEnds { CrLf, Lf };

// A text file written as a whole, for writers that make it part by part.
class TextFileWriter {
 public:
  explicit TextFileWriter(std::string path, LineEnds ends = LineEnds::CrLf)
      : path_(std::move(path)), ends_(ends) {}
  void Write(const std::string& text) { text_ += text; }
  // Writes the file by the rules of WriteFile.
  void Commit();
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string text_;
  LineEnds ends_;
};

// Size limits of the files read, far above what real files hold.
inline constexpr std::size_t kScanFileLimit = 1 << 20;     // a scan file is about 1.2 KB
inline constexpr std::size_t kHeaderFileLimit = 64 << 10;  // a header file about 100 bytes
inline constexpr std::size_t kDcfFileLimit = 1 << 20;      // a constants file about 1.5 KB

// Reads a regular file of at most `limit` bytes. Throws a file error with the reason (missing,
// not a regular file, too large, unreadable) otherwise; never waits on a pipe or device.
std::string ReadRegularFile(const std::string& path, std::size_t limit);

// Reads a whole regular file (no size limit beyond memory); throws a file error when it cannot.
std::string ReadWholeFile(const std::string& path);

}  // namespace gc
