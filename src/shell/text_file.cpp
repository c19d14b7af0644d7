/*
 * Converts line ends for the instrument, commits a buffered text file through WriteFile with
 * standard output taking "-", and reads regular files under a size limit, turning each platform
 * outcome into a file error.
 */
#include "shell/text_file.h"

#include <iostream>
#include <limits>

#include "platform/files.h"
#include "shell/file_kind_names.h"

namespace gc {

std::string WithCrLf(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    // CR goes before each LF, so "a\nb" becomes "a\r\nb".
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

void TextFileWriter::Commit() {
  WriteFile(path_, ends_ == LineEnds::CrLf ? WithCrLf(text_) : text_, std::cout);
}

std::string ReadRegularFile(const std::string& path, std::size_t limit) {
  std::string bytes;
  const platform::ReadOutcome read = platform::ReadRegular(path, limit, bytes);
  if (read.error) throw Error(ErrorKind::File, read.error.message());
  if (read.kind != platform::NodeKind::Regular)
    throw Error(ErrorKind::File,
                std::string("it is ") + KindName(read.kind) + ", not a regular file");
  if (read.tooLarge)
    throw Error(ErrorKind::File, "it holds more than the " + std::to_string(limit) +
                                     " bytes that such a file may hold");
  return bytes;
}

std::string ReadWholeFile(const std::string& path) {
  try {
    // Half the size_t range stands for no limit; the path is put before the reason.
    return ReadRegularFile(path, std::numeric_limits<std::size_t>::max() / 2);
  } catch (const Error& e) {
    throw Error(ErrorKind::File, "Cannot open the file " + path + ": " + e.what());
  }
}

}  // namespace gc
