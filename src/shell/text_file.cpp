#include "shell/text_file.h"

#include <iostream>
#include <limits>

#include "platform/files.h"

namespace gc {

std::string WithCrLf(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

void TextFileWriter::Commit() {
  WriteFile(path_, ends_ == LineEnds::CrLf ? WithCrLf(text_) : text_, std::cout);
}

std::string ReadRegularFile(const std::string& path, std::size_t limit) {
  std::string bytes, problem;
  if (!platform::ReadRegular(path, limit, bytes, problem)) throw FileError(problem);
  return bytes;
}

std::string ReadWholeFile(const std::string& path) {
  try {
    return ReadRegularFile(path, std::numeric_limits<std::size_t>::max() / 2);
  } catch (const FileError& e) {
    throw FileError("Cannot open the file " + path + ": " + e.what());
  }
}

}  // namespace gc
