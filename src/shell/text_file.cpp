#include "shell/text_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace gc {

namespace {
std::string Reason() {
  return std::strerror(errno);
}
}  // namespace

TextFileWriter::TextFileWriter(std::string path, LineEnds ends)
    : path_(std::move(path)), ends_(ends) {
  tempPath_ = path_ + ".tmp-XXXXXX";
  const int fd = ::mkstemp(tempPath_.data());
  if (fd < 0) throw FileError("Cannot create the file " + path_ + ": " + Reason());
  file_ = ::fdopen(fd, "wb");
  if (!file_) {
    ::close(fd);
    std::remove(tempPath_.c_str());
    throw FileError("Cannot create the file " + path_ + ": " + Reason());
  }
}

TextFileWriter::~TextFileWriter() {
  if (file_) {
    std::fclose(file_);
    std::remove(tempPath_.c_str());
  }
}

void TextFileWriter::Write(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n' && ends_ == LineEnds::CrLf) out += '\r';
    out += c;
  }
  if (std::fwrite(out.data(), 1, out.size(), file_) != out.size())
    throw FileError("Cannot write the file " + path_ + ": " + Reason());
}

void TextFileWriter::Commit() {
  std::FILE* f = file_;
  file_ = nullptr;
  const bool ok = std::fflush(f) == 0 && ::fsync(::fileno(f)) == 0;
  const std::string reason = ok ? "" : Reason();
  std::fclose(f);
  if (!ok) {
    std::remove(tempPath_.c_str());
    throw FileError("Cannot write the file " + path_ + ": " + reason);
  }
  // mkstemp creates the file readable by its owner only; give it the usual permissions.
  std::error_code ec;
  std::filesystem::permissions(
      tempPath_,
      std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
          std::filesystem::perms::group_read | std::filesystem::perms::others_read,
      ec);
  if (std::rename(tempPath_.c_str(), path_.c_str()) != 0) {
    const std::string why = Reason();
    std::remove(tempPath_.c_str());
    throw FileError("Cannot write the file " + path_ + ": " + why);
  }
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw FileError("Cannot open the file " + path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace gc
