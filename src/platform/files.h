#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

// What the file-writing and file-reading layer needs of the operating system: descriptors,
// locks, temporary files, syncs and renames. The rest of the program reaches files only through
// shell/text_file.h and shell/output_set.h; one implementation per system lives beside this
// header (posix_files.cpp).
namespace gc::platform {

// An open file (or directory), closed when it goes out of scope, which also lets go of a lock
// held on it.
class File {
 public:
  // The system's handle: a descriptor on POSIX systems; kNone when nothing is open.
  using Handle = std::intptr_t;
  static constexpr Handle kNone = -1;

  File() = default;
  explicit File(Handle handle) : handle_(handle) {}
  ~File();
  File(File&& other) noexcept : handle_(std::exchange(other.handle_, kNone)) {}
  File& operator=(File&& other) noexcept {
    std::swap(handle_, other.handle_);
    return *this;
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  bool IsOpen() const { return handle_ != kNone; }
  Handle handle() const { return handle_; }
  // Closes now; the error of the close (a write that failed late) when there is one.
  std::error_code Close();

 private:
  Handle handle_ = kNone;
};

enum class NodeKind {
  Missing,
  Regular,
  Directory,
  Pipe,
  CharacterDevice,
  BlockDevice,
  Socket,
  SymbolicLink,
  Other,
};

struct Node {
  NodeKind kind = NodeKind::Missing;
  std::string linkTarget;  // what a symbolic link holds
  std::uint64_t device = 0, inode = 0;
  std::chrono::system_clock::time_point modified;
};

// What is at `path`: the link itself when `followLinks` is false. Missing is no error.
std::error_code Inspect(const std::string& path, bool followLinks, Node& node);

// Whether the name is one of the system's names of standard output (/dev/stdout, /dev/fd/1,
// /proc/self/fd/1); "-" is the program's own and not asked here.
bool NamesStandardOutput(const std::string& path);

// Whether a symbolic link's target names an open descriptor rather than a place (the links of
// /proc): such a link is written through in place, never replaced.
bool NamesOpenDescriptor(const std::string& linkTarget);

// Whether the name itself reaches an open descriptor of this process (/dev/fd/N,
// /proc/self/fd/N): written through in place, as bash's process substitution hands it over.
bool NamesDescriptorPath(const std::string& path);

// The longest file name that the file system of `directory` takes, and the length of a name
// (UTF-8) in the units of that limit: bytes on POSIX systems, UTF-16 units on Windows.
std::size_t NameLimit(const std::string& directory);
std::size_t NameLength(const std::string& name);

// A new file that did not exist (0666 less the umask), locked by this writer for as long as it is
// open, so that no sweep of killed saves' temporary files takes it. file_exists when the name is
// taken.
std::error_code CreateNewFile(const std::string& path, File& file);

// An existing pipe, device or socket, opened to be written in place. A pipe waits up to
// `readerWait` for a reader (then no_such_device_or_address); a regular file reached through a
// descriptor link is appended to.
std::error_code OpenInPlace(const std::string& path, std::chrono::milliseconds readerWait,
                            File& file);

std::error_code WriteAll(File& file, std::string_view bytes);

// Gives `file` the mode (and, for the superuser, the owner) of the regular file `model`, when
// there is one.
std::error_code TakeModeAndOwner(File& file, const std::string& model);

// Flushes the file's data to the disk (directories: their entries).
std::error_code Sync(File& file);

std::error_code OpenDirectory(const std::string& path, File& directory);

enum class LockResult { Locked, Busy, Unsupported, Failed };

// An exclusive lock on an open file or directory, without waiting.
LockResult TryLock(File& file);

// Whether a writer holds the lock of the file at `path`: Busy when one does.
LockResult TryLockPath(const std::string& path);

std::error_code RemoveFile(const std::string& path);

std::vector<std::string> DirectoryEntries(const std::string& directory);

// The names in `directory` (not "." and ".."), or why it cannot be listed. Paths of any length:
// the C library's own listing on Windows holds no more than MAX_PATH.
std::error_code ListDirectory(const std::string& directory, std::vector<std::string>& names);

long CurrentProcess();
bool ProcessGone(long process);

struct RenameOutcome {
  std::size_t done = 0;   // how many were renamed, from the first
  std::error_code error;  // why the next one was not
};

// Renames each pair's first name to its second, in order, back to back, in a process of its own
// that a kill of this one (kill -9, a closed terminal) does not stop half way. It inherits the
// locks held by this process and keeps them until it is done; this process waits for it.
RenameOutcome RenameDetached(const std::vector<std::pair<std::string, std::string>>& renames);

struct ReadOutcome {
  std::error_code error;              // the system's reason, when it gave one
  NodeKind kind = NodeKind::Regular;  // what was found instead of a regular file
  bool tooLarge = false;              // it holds more than the limit
};

// Reads a regular file of at most `limit` bytes into `bytes`; never waits on a pipe or device.
// A file that grows while it is read is read no more than one buffer beyond the limit.
ReadOutcome ReadRegular(const std::string& path, std::size_t limit, std::string& bytes);

}  // namespace gc::platform
