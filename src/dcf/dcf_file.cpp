#include "dcf/dcf_file.h"

#include <cctype>
#include <charconv>
#include <filesystem>
#include <istream>
#include <optional>
#include <sstream>

#include "dcf/comparison_chart.h"
#include "shell/text_file.h"

namespace gc {

namespace {

bool IsDigit(int c) {
  return c >= '0' && c <= '9';
}

// Appends the run of decimal digits at the stream's position to `text`; returns how many.
int TakeDigits(std::istream& in, std::string& text) {
  int count = 0;
  while (IsDigit(in.peek())) {
    text += static_cast<char>(in.get());
    ++count;
  }
  return count;
}

struct NumberRead {
  std::optional<double> value;  // nothing: the text at the position is not a number
  bool textFollows = false;     // an exponent mark without digits ends the number list
};

// One number in the manner of scanf's "%lf": white space, an optional sign, digits with an
// optional point, an optional exponent. An exponent mark not followed by digits is not part of
// the number; the text from that mark on is not a number either, so the list ends there.
NumberRead ReadNumber(std::istream& in) {
  NumberRead read;
  while (in.peek() != std::char_traits<char>::eof() && std::isspace(in.peek())) in.get();
  std::string text;
  if (in.peek() == '+' || in.peek() == '-') text += static_cast<char>(in.get());
  int digits = TakeDigits(in, text);
  if (in.peek() == '.') {
    text += static_cast<char>(in.get());
    digits += TakeDigits(in, text);
  }
  if (digits == 0) return read;
  if (in.peek() == 'e' || in.peek() == 'E') {
    std::string exponent(1, static_cast<char>(in.get()));
    if (in.peek() == '+' || in.peek() == '-') exponent += static_cast<char>(in.get());
    if (TakeDigits(in, exponent) > 0) {
      text += exponent;
    } else {
      read.textFollows = true;
    }
  }
  const char* first = text.data();
  if (*first == '+') ++first;  // from_chars takes no plus sign
  double value = 0;
  const auto result = std::from_chars(first, text.data() + text.size(), value);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return read;
  read.value = value;
  return read;
}

// Slits in the order of the file: 1 to 5, then 0.
constexpr int kFileSlitOrder[kSlitCount] = {1, 2, 3, 4, 5, 0};

// A constants file's text: a regular file within the size limit, never a pipe or device. Sets
// `why` (when given) to the reason when it cannot be read.
std::optional<std::istringstream> OpenText(const std::string& path, std::string* why) {
  try {
    return std::istringstream(ReadRegularFile(path, kDcfFileLimit));
  } catch (const FileError& e) {
    if (why) *why = e.what();
    return std::nullopt;
  }
}

// Shows the `OpenDcf` dialog; a choice becomes the dialog's file name for its next use.
std::optional<std::string> ShowOpenDcf(Model& m, Operator& op) {
  auto chosen = op.ChooseOpenFile(m.openDcf);
  if (chosen) m.openDcf.fileName = *chosen;
  return chosen;
}

void SelectComparisonFile(Model& m, Operator& op, ComparisonFile which) {
  m.openDcf.initialDirectory = m.controls.Files.directory;
  m.openDcf.fileName = "dcf*.*";
  if (auto chosen = ShowOpenDcf(m, op)) LoadComparisonFile(m, which, *chosen);
}

}  // namespace

int ReadDispersionConstants(std::istream& in, DispersionConstants& holder) {
  int stored = 0;
  for (int slit : kFileSlitOrder) {
    for (int i = 0; i < 3; ++i) {
      const NumberRead read = ReadNumber(in);
      if (!read.value) return stored;
      holder.c[slit][i] = *read.value;
      ++stored;
      if (read.textFollows) return stored;
    }
  }
  return stored;
}

std::string FullPath(const std::string& path) {
  std::error_code ec;
  const auto full = std::filesystem::absolute(path, ec);
  return ec ? path : full.lexically_normal().string();
}

bool LoadOldDcf(Model& m, const std::string& path, std::string* why) {
  auto in = OpenText(path, why);
  if (!in) {
    m.oldDcfLoaded = false;
    return false;
  }
  m.controls.OldDCFname.text = FullPath(path);
  m.oldDcfLoaded = true;
  ReadDispersionConstants(*in, m.oldDcf);
  return true;
}

bool LoadComparisonFile(Model& m, ComparisonFile which, const std::string& path, std::string* why) {
  auto in = OpenText(path, why);
  if (!in) return false;
  const bool first = which == ComparisonFile::First;
  (first ? m.dcf1Name : m.dcf2Name) = FullPath(path);
  ReadDispersionConstants(*in, first ? m.dcf1 : m.dcf2);
  DrawDcfDifference(m);
  return true;
}

void Button1Click(Model& m, Operator& op) {
  m.openDcf.initialDirectory = m.controls.Files.directory;
  if (auto chosen = ShowOpenDcf(m, op)) LoadOldDcf(m, *chosen);
}

void selectDCF1Click(Model& m, Operator& op) {
  SelectComparisonFile(m, op, ComparisonFile::First);
}
void selectDCF2Click(Model& m, Operator& op) {
  SelectComparisonFile(m, op, ComparisonFile::Second);
}

}  // namespace gc
