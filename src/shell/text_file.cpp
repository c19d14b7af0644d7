#include "shell/text_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <limits>
#include <random>
#include <thread>
#include <utility>

namespace gc {

namespace fs = std::filesystem;

namespace {

constexpr const char* kTempMark = ".tmp-gratingcal-";
// How long a save waits for another save into the same directory, and a pipe for its reader.
constexpr auto kLockWait = std::chrono::seconds(10);
constexpr auto kReaderWait = std::chrono::seconds(10);
constexpr auto kPoll = std::chrono::milliseconds(20);

std::string Reason(int error) {
  return std::strerror(error);
}

// A file descriptor, closed when it goes out of scope (which also releases a lock held on it).
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  int get() const { return fd_; }
  // Closes now; false (errno set) when the close reports a write error.
  bool Close() { return ::close(std::exchange(fd_, -1)) == 0; }

 private:
  int fd_;
};

const char* TypeName(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

std::string DirectoryOf(const std::string& path) {
  const fs::path parent = fs::path(path).parent_path();
  return parent.empty() ? std::string(".") : parent.string();
}

// The name by which two targets are the same file: the absolute path with the directory's links
// resolved.
std::string Identity(const ResolvedTarget& target) {
  if (target.kind == TargetKind::StandardOutput) return "-";
  std::error_code ec;
  const fs::path full = fs::weakly_canonical(fs::absolute(target.path, ec), ec);
  return ec ? target.path : full.string();
}

// The process id in a temporary file's name; 0 when the name is not one of ours.
long TempOwner(const std::string& name) {
  const auto mark = name.rfind(kTempMark);
  if (mark == std::string::npos) return 0;
  const char* p = name.c_str() + mark + std::strlen(kTempMark);
  char* end = nullptr;
  const long pid = std::strtol(p, &end, 10);
  return end != p && *end == '-' && pid > 0 ? pid : 0;
}

bool ProcessGone(long pid) {
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// Removes the temporary files of killed saves: their process is gone, or they are older than
// the lock this save holds (a save removes its own before it lets the lock go).
void RemoveStaleTemporaries(const std::string& directory, bool locked,
                            std::chrono::system_clock::time_point lockedAt) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(directory, ec)) {
    const std::string name = entry.path().filename().string();
    const long pid = TempOwner(name);
    if (pid == 0) continue;
    bool stale = ProcessGone(pid);
    struct stat st;
    if (!stale && locked && ::lstat(entry.path().c_str(), &st) == 0) {
      const auto modified = std::chrono::system_clock::time_point(
          std::chrono::duration_cast<std::chrono::system_clock::duration>(
              std::chrono::seconds(st.st_mtim.tv_sec) +
              std::chrono::nanoseconds(st.st_mtim.tv_nsec)));
      stale = modified + std::chrono::seconds(1) < lockedAt;
    }
    if (stale) ::unlink(entry.path().c_str());
  }
}

// The lock of one directory: an exclusive flock on the directory itself, taken within
// kLockWait. Throws FileError when another save holds it that long.
struct DirectoryLock {
  std::string directory;
  Fd fd;
  bool locked = false;
};

DirectoryLock LockDirectory(const std::string& directory, const std::string& fileForMessage) {
  DirectoryLock lock{directory, Fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))};
  if (lock.fd.get() < 0)
    throw FileError("Cannot create the file " + fileForMessage + ": " + Reason(errno),
                    fileForMessage);
  const auto deadline = std::chrono::steady_clock::now() + kLockWait;
  for (;;) {
    if (::flock(lock.fd.get(), LOCK_EX | LOCK_NB) == 0) {
      lock.locked = true;
      break;
    }
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) break;  // a file system without locks: save unlocked
    if (std::chrono::steady_clock::now() > deadline)
      throw FileError("Cannot save into " + directory +
                      ": another save into that directory has not finished within 10 s.");
    std::this_thread::sleep_for(kPoll);
  }
  RemoveStaleTemporaries(directory, lock.locked, std::chrono::system_clock::now());
  return lock;
}

struct Temporary {
  std::string target;
  std::string path;
};

// Writes `bytes` completely into a new temporary file beside `target` and flushes it to the
// disk. A replaced file's mode (and, for root, its owner) carries over; a new file gets 0666
// less the umask, which open() applies.
Temporary WriteTemporary(const std::string& target, const std::string& bytes,
                         std::mt19937& random) {
  const std::string stem = target + kTempMark + std::to_string(::getpid()) + "-";
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  Temporary temp{target, ""};
  Fd fd;
  for (int attempt = 0; attempt < 100 && fd.get() < 0; ++attempt) {
    temp.path = stem;
    for (int i = 0; i < 6; ++i) temp.path += kLetters[random() % (sizeof kLetters - 1)];
    fd = Fd(::open(temp.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (fd.get() < 0 && errno != EEXIST)
      throw FileError("Cannot create the file " + target + ": " + Reason(errno));
  }
  if (fd.get() < 0) throw FileError("Cannot create the file " + target + ": " + Reason(EEXIST));
  struct stat old;
  if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    ::fchmod(fd.get(), old.st_mode & 07777);
    if (::geteuid() == 0) (void)!::fchown(fd.get(), old.st_uid, old.st_gid);
  }
  if (!WriteAll(fd.get(), bytes.data(), bytes.size()) || ::fsync(fd.get()) != 0 || !fd.Close()) {
    const int error = errno;
    ::unlink(temp.path.c_str());
    throw FileError("Cannot write the file " + target + ": " + Reason(error));
  }
  return temp;
}

// Opens a socket target by connecting to it.
int ConnectSocket(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) {
    errno = ENAMETOOLONG;
    return -1;
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

// Writes into an existing pipe, device or socket in place. A pipe gets kReaderWait to find a
// reader instead of blocking for ever; a regular file reached through /proc is appended to.
void WriteDirect(const std::string& path, const std::string& bytes) {
  struct stat st;
  Fd fd;
  if (::stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) {
    fd = Fd(ConnectSocket(path));
  } else {
    const auto deadline = std::chrono::steady_clock::now() + kReaderWait;
    for (;;) {
      fd = Fd(::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
      if (fd.get() >= 0 || errno != ENXIO || std::chrono::steady_clock::now() > deadline) break;
      std::this_thread::sleep_for(kPoll);
    }
    if (fd.get() >= 0) {
      int flags = ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK;
      if (::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode)) flags |= O_APPEND;
      ::fcntl(fd.get(), F_SETFL, flags);
    } else if (errno == ENXIO) {
      throw FileError("Cannot write " + path + ": nothing reads from that pipe.");
    }
  }
  if (fd.get() < 0) throw FileError("Cannot write " + path + ": " + Reason(errno));
  if (!WriteAll(fd.get(), bytes.data(), bytes.size()) || !fd.Close())
    throw FileError("Cannot write " + path + ": " + Reason(errno));
}

struct RenameResult {
  std::size_t done = 0;  // how many were renamed, from the first
  int error = 0;         // why the next one was not
};

std::size_t RenameInOrder(const std::vector<Temporary>& temporaries, int& error) {
  for (std::size_t i = 0; i < temporaries.size(); ++i) {
    if (::rename(temporaries[i].path.c_str(), temporaries[i].target.c_str()) != 0) {
      error = errno;
      return i;
    }
  }
  return temporaries.size();
}

// Renames every temporary file over its target. The renames are made by a child process in a
// session of its own, which a kill of this process (kill -9, a closed terminal) does not stop
// half way: the set never stays mixed. The child keeps the directory locks, inherited, until it
// is done; this process waits for it. Without a child (fork fails) they are made here.
RenameResult RenameAll(const std::vector<Temporary>& temporaries) {
  RenameResult result;
  if (temporaries.empty()) return result;
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) {
    result.done = RenameInOrder(temporaries, result.error);
    return result;
  }
  const pid_t child = ::fork();
  if (child == 0) {
    ::setsid();
    ::close(report[0]);
    int outcome[2] = {0, 0};
    outcome[0] = static_cast<int>(RenameInOrder(temporaries, outcome[1]));
    (void)!::write(report[1], outcome, sizeof outcome);
    ::_exit(0);
  }
  ::close(report[1]);
  if (child < 0) {
    ::close(report[0]);
    result.done = RenameInOrder(temporaries, result.error);
    return result;
  }
  int outcome[2] = {-1, EIO};
  ssize_t got;
  do {
    got = ::read(report[0], outcome, sizeof outcome);
  } while (got < 0 && errno == EINTR);
  ::close(report[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (got != static_cast<ssize_t>(sizeof outcome) || outcome[0] < 0) {
    // The child died without a word: see which renames it made.
    std::size_t done = 0;
    while (done < temporaries.size() && ::access(temporaries[done].path.c_str(), F_OK) != 0) ++done;
    result.done = done;
    result.error = EIO;
    return result;
  }
  result.done = static_cast<std::size_t>(outcome[0]);
  result.error = outcome[1];
  return result;
}

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const auto& n : names) text += (text.empty() ? "" : ", ") + n;
  return text;
}

}  // namespace

std::string WithCrLf(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

bool NamesStandardOutput(const std::string& path) {
  return path == "-" || path == "/dev/stdout" || path == "/dev/fd/1" || path == "/proc/self/fd/1";
}

ResolvedTarget ResolveTarget(const std::string& path) {
  if (NamesStandardOutput(path)) return {TargetKind::StandardOutput, "-"};
  if (path.empty()) throw FileError("Cannot write a file without a name.");
  fs::path current(path);
  for (int hops = 0;; ++hops) {
    struct stat st;
    if (::lstat(current.c_str(), &st) != 0) {
      if (errno == ENOENT) return {TargetKind::Replace, current.string()};
      throw FileError("Cannot write the file " + path + ": " + Reason(errno));
    }
    if (S_ISLNK(st.st_mode)) {
      if (hops == 40) throw FileError("Cannot write the file " + path + ": " + Reason(ELOOP));
      std::error_code ec;
      fs::path target = fs::read_symlink(current, ec);
      if (ec) throw FileError("Cannot write the file " + path + ": " + ec.message());
      if (target.is_relative()) target = current.parent_path() / target;
      // The links of /proc name open descriptors, not places: write through them in place.
      if (target.string().rfind("/proc/", 0) == 0) {
        if (::stat(path.c_str(), &st) != 0)
          throw FileError("Cannot write the file " + path + ": " + Reason(errno));
        if (S_ISDIR(st.st_mode) || S_ISBLK(st.st_mode))
          throw FileError("Cannot write the file " + path + ": it is " + TypeName(st.st_mode) +
                          ".");
        return {TargetKind::Direct, path};
      }
      current = target;
      continue;
    }
    if (S_ISREG(st.st_mode)) return {TargetKind::Replace, current.string()};
    if (S_ISDIR(st.st_mode) || S_ISBLK(st.st_mode))
      throw FileError("Cannot write the file " + path + ": it is " + TypeName(st.st_mode) + ".");
    return {TargetKind::Direct, current.string()};
  }
}

void WriteFileSet(const std::vector<FileContent>& files, std::ostream& standardOutput) {
  // What each name stands for; two names that reach the same file are refused.
  std::vector<ResolvedTarget> targets;
  std::vector<std::string> identities;
  for (const FileContent& f : files) {
    try {
      targets.push_back(ResolveTarget(f.path));
    } catch (const FileError& e) {
      throw FileError(e.what(), f.path);
    }
    identities.push_back(Identity(targets.back()));
    for (std::size_t j = 0; j + 1 < identities.size(); ++j) {
      if (identities[j] == identities.back())
        throw FileError(
            "Two files of the save would both be written to " +
                (targets.back().kind == TargetKind::StandardOutput ? std::string("standard output")
                                                                   : f.path) +
                ": " + files[j].path + " and " + f.path + ".",
            f.path);
    }
  }

  // The directories of the files to replace, locked in one order so that saves never wait on
  // each other in a circle.
  std::vector<std::string> directories;
  for (const ResolvedTarget& t : targets)
    if (t.kind == TargetKind::Replace) directories.push_back(DirectoryOf(t.path));
  std::vector<std::string> lockOrder;
  for (const std::string& d : directories) {
    std::error_code ec;
    const std::string key = fs::weakly_canonical(fs::absolute(d, ec), ec).string();
    if (std::find(lockOrder.begin(), lockOrder.end(), key) == lockOrder.end())
      lockOrder.push_back(key);
  }
  std::sort(lockOrder.begin(), lockOrder.end());
  std::vector<DirectoryLock> locks;
  for (const std::string& d : lockOrder) {
    std::string firstFile;  // the file of the set that this directory's failure stops
    for (std::size_t i = 0; i < targets.size() && firstFile.empty(); ++i) {
      std::error_code ec;
      if (targets[i].kind == TargetKind::Replace &&
          fs::weakly_canonical(fs::absolute(DirectoryOf(targets[i].path), ec), ec).string() == d)
        firstFile = files[i].path;
    }
    locks.push_back(LockDirectory(d, firstFile));
  }

  // Every temporary file complete and on the disk before the first rename.
  std::mt19937 random(std::random_device{}());
  std::vector<Temporary> temporaries;
  const auto discard = [&] {
    for (const Temporary& t : temporaries) ::unlink(t.path.c_str());
  };
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (targets[i].kind != TargetKind::Replace) continue;
    try {
      temporaries.push_back(WriteTemporary(targets[i].path, files[i].bytes, random));
    } catch (const FileError& e) {
      discard();
      throw FileError(e.what(), files[i].path);
    }
  }

  // The renames back to back, then the directories flushed.
  std::vector<std::string> originalNames;
  for (std::size_t i = 0; i < files.size(); ++i)
    if (targets[i].kind == TargetKind::Replace) originalNames.push_back(files[i].path);
  const RenameResult renamed = RenameAll(temporaries);
  std::vector<std::string> replaced;
  for (std::size_t i = 0; i < renamed.done; ++i) replaced.push_back(temporaries[i].target);
  if (renamed.done < temporaries.size()) {
    const std::size_t i = renamed.done;
    for (std::size_t j = i; j < temporaries.size(); ++j) ::unlink(temporaries[j].path.c_str());
    const std::string what =
        "Cannot replace the file " + temporaries[i].target + ": " + Reason(renamed.error) + ".";
    if (replaced.empty()) throw FileError(what, originalNames[i]);
    throw PartialSaveError(what + " These files were replaced before it: " + Joined(replaced) +
                               "; it and the ones after it were not.",
                           originalNames[i]);
  }
  for (DirectoryLock& lock : locks) {
    if (::fsync(lock.fd.get()) != 0 && errno != EINVAL)
      throw PartialSaveError("The files were replaced, but the directory " + lock.directory +
                             " could not be flushed to the disk: " + Reason(errno) + ".");
  }
  locks.clear();

  // Then what is written in place: pipes, devices, sockets and standard output.
  for (std::size_t i = 0; i < files.size(); ++i) {
    try {
      if (targets[i].kind == TargetKind::Direct) {
        WriteDirect(targets[i].path, files[i].bytes);
      } else if (targets[i].kind == TargetKind::StandardOutput) {
        standardOutput.write(files[i].bytes.data(),
                             static_cast<std::streamsize>(files[i].bytes.size()));
        standardOutput.flush();
        if (!standardOutput) throw FileError("Cannot write to standard output.");
      }
    } catch (const FileError& e) {
      if (replaced.empty()) throw FileError(e.what(), files[i].path);
      throw PartialSaveError(
          std::string(e.what()) + " These files were saved before it: " + Joined(replaced) + ".",
          files[i].path);
    }
    replaced.push_back(files[i].path);
  }
}

void WriteFile(const std::string& path, const std::string& bytes, std::ostream& standardOutput) {
  WriteFileSet({{path, bytes}}, standardOutput);
}

std::vector<std::string> StaleTemporaryFiles(const std::string& directory) {
  std::vector<std::string> stale;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(directory, ec)) {
    const long pid = TempOwner(entry.path().filename().string());
    if (pid != 0 && ProcessGone(pid)) stale.push_back(entry.path().string());
  }
  return stale;
}

void TextFileWriter::Commit() {
  WriteFile(path_, ends_ == LineEnds::CrLf ? WithCrLf(text_) : text_, std::cout);
}

std::string ReadRegularFile(const std::string& path, std::size_t limit) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) throw FileError(Reason(errno));
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) throw FileError(Reason(errno));
  if (!S_ISREG(st.st_mode))
    throw FileError(std::string("it is ") + TypeName(st.st_mode) + ", not a regular file");
  const auto tooLarge = [&] {
    return FileError("it holds more than the " + std::to_string(limit) +
                     " bytes that such a file may hold");
  };
  if (static_cast<unsigned long long>(st.st_size) > limit) throw tooLarge();
  // Read to the end, which may lie beyond the size measured (a growing file): never more than
  // one buffer beyond the limit.
  std::string text;
  text.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw FileError(Reason(errno));
    }
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    if (text.size() > limit) throw tooLarge();
  }
  return text;
}

std::string ReadWholeFile(const std::string& path) {
  try {
    return ReadRegularFile(path, std::numeric_limits<std::size_t>::max() / 2);
  } catch (const FileError& e) {
    throw FileError("Cannot open the file " + path + ": " + e.what());
  }
}

}  // namespace gc
