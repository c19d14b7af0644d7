#pragma once

#include <cstdio>
#include <stdexcept>
#include <string>

// Writing the program's text files: every "\n" goes to the file as CR LF on every platform.
// The text is written to a temporary file beside the target and renamed over it by Commit(),
// so a failure part way never leaves a half-written file and keeps the previous one intact.
namespace gc {

class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The instrument's files end their lines in CR LF; files of this program's own (JSON) in LF.
enum class LineEnds { CrLf, Lf };

class TextFileWriter {
 public:
  // Creates the temporary file; throws FileError naming `path` when it cannot be created.
  explicit TextFileWriter(std::string path, LineEnds ends = LineEnds::CrLf);
  ~TextFileWriter();  // discards the temporary file unless committed
  TextFileWriter(const TextFileWriter&) = delete;
  TextFileWriter& operator=(const TextFileWriter&) = delete;

  void Write(const std::string& text);
  // Flushes, closes and renames the temporary file over the target.
  void Commit();
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string tempPath_;
  std::FILE* file_ = nullptr;
  LineEnds ends_;
};

// Reads a whole file into a string; throws FileError when it cannot be opened.
std::string ReadWholeFile(const std::string& path);

}  // namespace gc
