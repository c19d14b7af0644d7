#include "shell/byte_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace gc {

ByteFileWriter::ByteFileWriter(std::string path) : path_(std::move(path)) {
  tempPath_ = path_ + ".tmp-XXXXXX";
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
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      throw FileError("Cannot write the file " + path_ + ": " + std::strerror(n < 0 ? errno : EIO));
    done += static_cast<std::size_t>(n);
  }
}

void ByteFileWriter::Commit() {
  const int fd = fd_;
  fd_ = -1;
  // mkstemp creates the file readable by its owner only; give it the usual permissions.
  bool ok = ::fchmod(fd, 0644) == 0 && ::fsync(fd) == 0;
  int error = ok ? 0 : errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && std::rename(tempPath_.c_str(), path_.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    std::remove(tempPath_.c_str());
    throw FileError("Cannot write the file " + path_ + ": " + std::strerror(error));
  }
}

void WriteFileBytes(const std::string& path, std::string_view bytes) {
  ByteFileWriter file(path);
  file.Write(bytes);
  file.Commit();
}

}  // namespace gc
