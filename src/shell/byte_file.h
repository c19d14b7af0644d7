#pragma once

#include <string>
#include <string_view>

#include "shell/text_file.h"

// Writing files of our own whose bytes are final as given (pictures, CSV and JSON with LF line
// ends): to a temporary file beside the target, renamed over it only when complete, so a failure
// part way never leaves a half-written file and keeps the previous one intact.
namespace gc {

class ByteFileWriter {
 public:
  // Creates the temporary file; throws FileError naming `path` when it cannot be created.
  explicit ByteFileWriter(std::string path);
  ~ByteFileWriter();  // discards the temporary file unless committed
  ByteFileWriter(const ByteFileWriter&) = delete;
  ByteFileWriter& operator=(const ByteFileWriter&) = delete;

  void Write(std::string_view bytes);
  // Flushes, closes and renames the temporary file over the target.
  void Commit();
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string tempPath_;
  int fd_ = -1;
};

// The whole file at once. Throws FileError naming `path` when it cannot be written.
void WriteFileBytes(const std::string& path, std::string_view bytes);

}  // namespace gc
