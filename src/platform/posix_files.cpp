// The file layer's operating-system part on POSIX systems (Linux first).
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/files.h"

namespace gc::platform {

namespace {

// Pause between attempts while OpenInPlace waits for a reader to open a FIFO.
constexpr auto kPoll = std::chrono::milliseconds(20);

// On POSIX the File's handle holds the descriptor number itself, so the cast only narrows it back
// to an int.
int Fd(const File& file) {
  return static_cast<int>(file.handle());
}

// Reads errno as it stands, so it must run before any other call that could overwrite it.
std::error_code LastError() {
  return {errno, std::generic_category()};
}

// Turns a 0/-1 system-call result into an error code: 0 gives no error, anything else gives
// errno's error. Nothing is attempted again.
std::error_code Retry(int result) {
  return result == 0 ? std::error_code() : LastError();
}

NodeKind KindOf(mode_t mode) {
  if (S_ISREG(mode)) return NodeKind::Regular;
  if (S_ISDIR(mode)) return NodeKind::Directory;
  if (S_ISFIFO(mode)) return NodeKind::Pipe;
  if (S_ISCHR(mode)) return NodeKind::CharacterDevice;
  if (S_ISBLK(mode)) return NodeKind::BlockDevice;
  if (S_ISSOCK(mode)) return NodeKind::Socket;
  // Only a mode from lstat can be a link, since stat reports what the link leads to.
  if (S_ISLNK(mode)) return NodeKind::SymbolicLink;
  return NodeKind::Other;
}

// Opens a socket target by connecting to it.
int ConnectSocket(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path must also hold the terminating NUL. So where it is 108 bytes, a 107-byte path fits,
  // and a 108-byte path is refused with ENAMETOOLONG.
  if (path.size() >= sizeof address.sun_path) {
    errno = ENAMETOOLONG;
    return -1;
  }
  // The size + 1 copies the NUL as well.
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    // close may change errno, so the connect failure is saved and put back for the caller's
    // LastError.
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

// Runs the renames in order and stops at the first failure. It returns how many succeeded and sets
// `error` only then. For example, if the second of three fails, it returns 1.
std::size_t RenameInOrder(const std::vector<std::pair<std::string, std::string>>& renames,
                          int& error) {
  for (std::size_t i = 0; i < renames.size(); ++i) {
    if (::rename(renames[i].first.c_str(), renames[i].second.c_str()) != 0) {
      error = errno;
      return i;
    }
  }
  return renames.size();
}

}  // namespace

File::~File() {
  if (handle_ != kNone) ::close(static_cast<int>(handle_));
}

std::error_code File::Close() {
  // The handle becomes kNone even when close fails, so the destructor never closes the same
  // descriptor a second time.
  return Retry(::close(static_cast<int>(std::exchange(handle_, kNone))));
}

bool NamesStandardOutput(const std::string& path) {
  // Only these exact spellings match; a path through another link to the same descriptor is not
  // recognised here.
  return path == "/dev/stdout" || path == "/dev/fd/1" || path == "/proc/self/fd/1";
}

bool NamesOpenDescriptor(const std::string& linkTarget) {
  // For example, /dev/stdout on Linux leads to a /proc/self/fd/N target.
  return linkTarget.rfind("/proc/", 0) == 0;
}

bool NamesDescriptorPath(const std::string& path) {
  const auto under = [&](const std::string& start) {
    // At least one character must follow the prefix, and all of them must be digits. So
    // "/dev/fd/3" matches, but "/dev/fd/" and "/dev/fd/3x" do not.
    if (path.rfind(start, 0) != 0 || path.size() == start.size()) return false;
    return path.find_first_not_of("0123456789", start.size()) == std::string::npos;
  };
  if (under("/dev/fd/") || under("/proc/self/fd/") || under("/proc/thread-self/fd/")) return true;
  // /proc/PID/fd/N
  if (path.rfind("/proc/", 0) != 0) return false;
  // Offset 6 is the length of "/proc/". For "/proc/123/fd/4" the slash is at 9 and the first
  // non-digit after 6 is that slash, so it tests under "/proc/123/fd/". "/proc//…" fails because
  // slash == 6.
  const auto slash = path.find('/', 6);
  if (slash == std::string::npos || slash == 6 || path.find_first_not_of("0123456789", 6) != slash)
    return false;
  return under(path.substr(0, slash) + "/fd/");
}

std::size_t NameLimit(const std::string& directory) {
  const long limit = ::pathconf(directory.c_str(), _PC_NAME_MAX);
  // pathconf gives -1 on failure or when there is no fixed limit; both fall back to 255.
  return limit > 0 ? static_cast<std::size_t>(limit) : 255;
}

std::size_t NameLength(const std::string& name) {
  // POSIX names are byte strings, so the limit counts bytes.
  return name.size();
}

std::error_code Inspect(const std::string& path, bool followLinks, Node& node) {
  struct stat st;
  node = Node{};
  if ((followLinks ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0) {
    // A missing path is no error: the caller gets Node{} untouched.
    if (errno == ENOENT) return {};
    return LastError();
  }
  node.kind = KindOf(st.st_mode);
  node.device = st.st_dev;
  node.inode = st.st_ino;
  node.modified = std::chrono::system_clock::time_point(
      std::chrono::duration_cast<std::chrono::system_clock::duration>(
          std::chrono::seconds(st.st_mtim.tv_sec) + std::chrono::nanoseconds(st.st_mtim.tv_nsec)));
  // Only reached when followLinks is false.
  if (node.kind == NodeKind::SymbolicLink) {
    std::string target(4096, '\0');
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n < 0) return LastError();
    // readlink adds no NUL; n is the target's length in bytes.
    target.resize(static_cast<std::size_t>(n));
    node.linkTarget = target;
  }
  return {};
}

std::error_code CreateNewFile(const std::string& path, File& file) {
  // O_EXCL makes the open fail with EEXIST when the path already exists; the 0666 mode is further
  // cut by the umask.
  file = File(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (!file.IsOpen()) return LastError();
  // The lock marks the file as one being written; a file system without locks goes without.
  while (::flock(Fd(file), LOCK_EX | LOCK_NB) != 0 && errno == EINTR) {
  }
  return {};
}

std::error_code OpenInPlace(const std::string& path, std::chrono::milliseconds readerWait,
                            File& file) {
  struct stat st;
  // stat follows links, so a link to a socket is connected to as well.
  if (::stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) {
    file = File(ConnectSocket(path));
    return file.IsOpen() ? std::error_code() : LastError();
  }
  const auto deadline = std::chrono::steady_clock::now() + readerWait;
  for (;;) {
    // With O_NONBLOCK, opening a FIFO for writing with no reader fails at once with ENXIO instead
    // of hanging. Such opens repeat every kPoll until readerWait passes, and at least once even
    // with a zero wait.
    file = File(::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (file.IsOpen() || errno != ENXIO || std::chrono::steady_clock::now() > deadline) break;
    std::this_thread::sleep_for(kPoll);
  }
  if (!file.IsOpen()) return LastError();
  // Writes should block again, so O_NONBLOCK is cleared. A regular file is also set to append, so
  // every write lands at its end.
  int flags = ::fcntl(Fd(file), F_GETFL) & ~O_NONBLOCK;
  if (::fstat(Fd(file), &st) == 0 && S_ISREG(st.st_mode)) flags |= O_APPEND;
  ::fcntl(Fd(file), F_SETFL, flags);
  return {};
}

std::error_code WriteAll(File& file, std::string_view bytes) {
  const char* data = bytes.data();
  std::size_t size = bytes.size();
  while (size > 0) {
    const ssize_t n = ::write(Fd(file), data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return LastError();
    }
    // A write that takes no bytes would loop forever, so it is reported as EIO.
    if (n == 0) return {EIO, std::generic_category()};
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return {};
}

std::error_code TakeModeAndOwner(File& file, const std::string& model) {
  struct stat old;
  // When the model is missing or not a regular file, nothing is copied and no error is returned.
  if (::stat(model.c_str(), &old) != 0 || !S_ISREG(old.st_mode)) return {};
  // 07777 keeps permission, setuid, setgid and sticky bits, dropping the file-type bits of
  // st_mode.
  if (::fchmod(Fd(file), old.st_mode & 07777) != 0) return LastError();
  // Giving a file to another owner needs privilege, so the owner is copied only when running as
  // root.
  if (::geteuid() == 0 && ::fchown(Fd(file), old.st_uid, old.st_gid) != 0) return LastError();
  return {};
}

std::error_code Sync(File& file) {
  // EINVAL means the descriptor (a pipe or socket, for instance) takes no sync; that counts as
  // done.
  if (::fsync(Fd(file)) == 0 || errno == EINVAL) return {};
  return LastError();
}

std::error_code OpenDirectory(const std::string& path, File& directory) {
  directory = File(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return directory.IsOpen() ? std::error_code() : LastError();
}

LockResult TryLock(File& file) {
  for (;;) {
    // A non-blocking exclusive flock on the whole file: a lock held elsewhere gives Busy instead
    // of waiting.
    if (::flock(Fd(file), LOCK_EX | LOCK_NB) == 0) return LockResult::Locked;
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) return LockResult::Busy;
    if (errno == ENOLCK || errno == EOPNOTSUPP || errno == ENOSYS) return LockResult::Unsupported;
    return LockResult::Failed;
  }
}

LockResult TryLockPath(const std::string& path) {
  // O_NONBLOCK keeps the open from waiting on a FIFO. The lock ends when `file` closes on return,
  // so the result only says whether someone else holds it.
  File file(::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  if (!file.IsOpen()) return LockResult::Failed;
  return TryLock(file);
}

std::error_code RemoveFile(const std::string& path) {
  return Retry(::unlink(path.c_str()));
}

std::error_code ListDirectory(const std::string& directory, std::vector<std::string>& names) {
  names.clear();
  DIR* dir = ::opendir(directory.c_str());
  if (!dir) return LastError();
  // readdir returns null both at the end and on error; errno, cleared beforehand, tells the two
  // apart.
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  const std::error_code error = errno ? LastError() : std::error_code();
  ::closedir(dir);
  return error;
}

std::vector<std::string> DirectoryEntries(const std::string& directory) {
  std::vector<std::string> names;
  // Any error is dropped, so an unreadable directory yields an empty list.
  ListDirectory(directory, names);
  return names;
}

long CurrentProcess() {
  return static_cast<long>(::getpid());
}

bool ProcessGone(long process) {
  // Signal 0 only checks that the process exists. EPERM means it exists under another user, so it
  // is not gone.
  return ::kill(static_cast<pid_t>(process), 0) != 0 && errno == ESRCH;
}

// The renames run in a forked child so that they finish even if this process is killed. The child
// reports how many it made and the errno of any failure through a pipe. Without a pipe or a child,
// they run here.
RenameOutcome RenameDetached(const std::vector<std::pair<std::string, std::string>>& renames) {
  RenameOutcome result;
  if (renames.empty()) return result;
  int error = 0;
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) {
    result.done = RenameInOrder(renames, error);
    result.error = {error, std::generic_category()};
    return result;
  }
  const pid_t child = ::fork();
  if (child == 0) {
    ::setsid();
    ::close(report[0]);
    int outcome[2] = {0, 0};
    outcome[0] = static_cast<int>(RenameInOrder(renames, outcome[1]));
    (void)!::write(report[1], outcome, sizeof outcome);
    ::_exit(0);
  }
  ::close(report[1]);
  if (child < 0) {
    ::close(report[0]);
    result.done = RenameInOrder(renames, error);
    result.error = {error, std::generic_category()};
    return result;
  }
  // These values stay when no full report arrives.
  int outcome[2] = {-1, EIO};
  ssize_t got;
  do {
    got = ::read(report[0], outcome, sizeof outcome);
  } while (got < 0 && errno == EINTR);
  ::close(report[0]);
  int status = 0;
  // Reaps the child so that it leaves no zombie.
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (got != static_cast<ssize_t>(sizeof outcome) || outcome[0] < 0) {
    // The child died without a word: see which renames it made.
    std::size_t done = 0;
    while (done < renames.size() && ::access(renames[done].first.c_str(), F_OK) != 0) ++done;
    result.done = done;
    result.error = {EIO, std::generic_category()};
    return result;
  }
  result.done = static_cast<std::size_t>(outcome[0]);
  result.error = {outcome[1], std::generic_category()};
  return result;
}

ReadOutcome ReadRegular(const std::string& path, std::size_t limit, std::string& bytes) {
  ReadOutcome outcome;
  // O_NONBLOCK keeps the open from waiting for a FIFO's writer; a non-regular node comes back with
  // only its kind.
  File file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat st;
  if (!file.IsOpen() || ::fstat(Fd(file), &st) != 0) {
    outcome.error = LastError();
    return outcome;
  }
  outcome.kind = KindOf(st.st_mode);
  if (outcome.kind != NodeKind::Regular) return outcome;
  if (static_cast<unsigned long long>(st.st_size) > limit) {
    outcome.tooLarge = true;
    return outcome;
  }
  // Read to the end, which may lie beyond the size measured (a growing file).
  bytes.clear();
  bytes.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(Fd(file), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      outcome.error = LastError();
      return outcome;
    }
    if (n == 0) return outcome;
    bytes.append(buffer, static_cast<std::size_t>(n));
    // The limit is checked again as bytes arrive. With a limit of 10 and a file that grew to 12,
    // this stops after the read that crosses it.
    if (bytes.size() > limit) {
      outcome.tooLarge = true;
      return outcome;
    }
  }
}

}  // namespace gc::platform
