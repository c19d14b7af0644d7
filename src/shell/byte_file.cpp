/*
 * Writes a file piece by piece to a target that ResolveTarget classifies once, at construction.
 * Standard output gets each piece at once, and a target written in place has its bytes held in
 * memory until Commit. A target to be replaced gets its bytes in a temporary file beside it.
 * Commit gives that file the target's mode, syncs, closes and renames it over the target; without
 * Commit the destructor deletes it.
 */
#include "shell/byte_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace gc {

ByteFileWriter::ByteFileWriter(std::string path, std::ostream& standardOutput)
    : path_(std::move(path)), target_(ResolveTarget(path_)), standardOutput_(standardOutput) {
  if (target_.kind != TargetKind::Replace) return;
  tempPath_ = target_.path + ".tmp-XXXXXX";
  // mkstemp rewrites the XXXXXX in place, so tempPath_ holds the real name afterwards.
  fd_ = ::mkstemp(tempPath_.data());
  if (fd_ < 0) throw FileError("Cannot create the file " + path_ + ": " + std::strerror(errno));
}

ByteFileWriter::~ByteFileWriter() {
  if (fd_ >= 0) {
    ::close(fd_);
    std::remove(tempPath_.c_str());
  }
}

void ByteFileWriter::Write(std::string_view bytes) {
  if (target_.kind == TargetKind::StandardOutput) {
    standardOutput_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    standardOutput_.flush();
    if (!standardOutput_) throw FileError("Cannot write to standard output.");
    return;
  }
  if (target_.kind == TargetKind::Direct) {
    held_.append(bytes);
    return;
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    // A write interrupted by a signal is retried, and a short write loops for the rest. A zero
    // return is reported as EIO instead of looping forever.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      throw FileError("Cannot write the file " + path_ + ": " + std::strerror(n < 0 ? errno : EIO));
    done += static_cast<std::size_t>(n);
  }
}

void ByteFileWriter::Commit() {
  if (target_.kind == TargetKind::StandardOutput) return;
  if (target_.kind == TargetKind::Direct) {
    WriteFile(target_.path, held_, standardOutput_);
    held_.clear();
    return;
  }
  const int fd = fd_;
  // The descriptor is taken before any step can fail, so the destructor will not close it again;
  // on failure the temporary file is removed below instead.
  fd_ = -1;
  // mkstemp creates the file readable by its owner only: a file replaced keeps its mode, a new
  // one gets the usual permissions.
  struct stat old;
  const mode_t mode = ::stat(target_.path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
  bool ok = ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
  int error = ok ? 0 : errno;
  // A close error counts only when nothing failed earlier, so the first failure's errno is the one
  // reported.
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && std::rename(tempPath_.c_str(), target_.path.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    std::remove(tempPath_.c_str());
    throw FileError("Cannot write the file " + path_ + ": " + std::strerror(error));
  }
}

void WriteFileBytes(const std::string& path, std::string_view bytes) {
  WriteFile(path, std::string(bytes), std::cout);
}

}  // namespace gc
