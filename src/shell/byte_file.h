#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include "shell/text_file.h"

// Writing files of our own whose bytes are final as given (pictures, CSV and JSON with LF line
// ends), by the save rules of text_file.h: a regular file is written to a temporary file beside
// it and renamed over it only when complete, so a failure part way never leaves a half-written
// file and keeps the previous one intact; it keeps its mode, and a symbolic link keeps the link.
// "-" is standard output; an existing pipe, character device or socket is written in place and
// never replaced.
namespace gc {

// A file written piece by piece, for outputs that grow with a long run.
class ByteFileWriter {
 public:
  // Resolves the target and, for a regular file, creates the temporary file; throws FileError
  // naming `path` when it cannot. `standardOutput` takes the bytes of "-" as they come.
  ByteFileWriter(std::string path, std::ostream& standardOutput);
  ~ByteFileWriter();  // discards the temporary file unless committed
  ByteFileWriter(const ByteFileWriter&) = delete;
  ByteFileWriter& operator=(const ByteFileWriter&) = delete;

  void Write(std::string_view bytes);
  // Flushes, closes and renames the temporary file over the target; a pipe or device gets the
  // bytes now.
  void Commit();
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  ResolvedTarget target_;
  std::ostream& standardOutput_;
  std::string tempPath_;
  int fd_ = -1;
  std::string held_;  // the bytes for a pipe or device, written at Commit
};

// The whole file at once, by the same rules. Throws FileError naming `path` when it cannot be
// written.
void WriteFileBytes(const std::string& path, std::string_view bytes);

}  // namespace gc
