#include "dcf/dcf_file.h"

#include <cctype>
#include <charconv>
#include <filesystem>
#include <istream>
#include <optional>
#include <sstream>

#include "dcf/comparison_chart.h"
#include "shell/format.h"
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

// Shows one of the open dialogs of constants files. It opens in the browser's directory until a
// file has been chosen through it, then in that file's directory with that file selected.
std::optional<std::string> ShowOpenDcf(Model& m, Operator& op, FileDialogSettings& dialog) {
  if (dialog.initialDirectory.empty()) dialog.initialDirectory = m.controls.Files.directory;
  auto chosen = op.ChooseOpenFile(dialog);
  if (chosen) {
    dialog.fileName = *chosen;
    dialog.initialDirectory = std::filesystem::path(FullPath(*chosen)).parent_path().string();
  }
  return chosen;
}

void SelectComparisonFile(Model& m, Operator& op, ComparisonFile which) {
  FileDialogSettings& dialog = m.openComparisonDcf;
  if (dialog.fileName.empty()) dialog.fileName = "dcf*.*";
  if (auto chosen = ShowOpenDcf(m, op, dialog)) {
    std::string problem;
    if (!LoadComparisonFile(m, which, *chosen, &problem)) op.Warning(problem);
  }
}

std::string Number(double value) {
  return Format("%g", value);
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

std::string ConstantsFileProblem(const std::string& path, DispersionConstants& holder) {
  std::string why;
  auto in = OpenText(path, &why);
  if (!in) return "it cannot be opened (" + why + ").";
  DispersionConstants read;
  const int count = ReadDispersionConstants(*in, read);
  if (count < 18)
    return Format("it begins with %d numbers where eighteen are needed (three per slit).", count);
  for (int slit : kFileSlitOrder) {
    for (int i = 0; i < 3; ++i) {
      const CoefficientRange& r = kCoefficientRanges[i];
      const double c = read.c[slit][i];
      if (!(c >= r.lo && c <= r.hi)) {
        return "the " + std::string(r.name) + " of slit " + std::to_string(slit) + " is " +
               Number(c) + ", outside " + Number(r.lo) + " to " + Number(r.hi) + ".";
      }
    }
    // The slope c1 + 2 c2 s changes linearly with the step: positive at both ends of the
    // micrometer, the wavelength rises over all of it and no wavelength lies beyond a turning
    // point.
    const double c1 = read.c[slit][1], c2 = read.c[slit][2];
    if (!(c1 + 2 * c2 * kMaxStep > 0))
      return Format(
          "the dispersion of slit %d turns back at step %.0f, within the micrometer's "
          "steps %d to %d.",
          slit, -c1 / (2 * c2), kMinStep, kMaxStep);
  }
  holder = read;
  return {};
}

std::string ReadCheckedConstants(const std::string& path, DispersionConstants& holder) {
  const std::string why = ConstantsFileProblem(path, holder);
  if (why.empty()) return {};
  return "Cannot use " + FullPath(path) + " as a dispersion-constants file: " + why;
}

bool LoadOldDcf(Model& m, const std::string& path, std::string* problem) {
  const std::string why = ReadCheckedConstants(path, m.oldDcf);
  if (!why.empty()) {
    // A file that is not there any more is forgotten; one of another kind is simply refused.
    if (!OpenText(path, nullptr)) m.oldDcfLoaded = false;
    if (problem) *problem = why;
    return false;
  }
  m.controls.OldDCFname.text = FullPath(path);
  m.oldDcfLoaded = true;
  return true;
}

bool LoadComparisonFile(Model& m, ComparisonFile which, const std::string& path,
                        std::string* problem) {
  const bool first = which == ComparisonFile::First;
  const std::string why = ReadCheckedConstants(path, first ? m.dcf1 : m.dcf2);
  if (!why.empty()) {
    if (problem) *problem = why;
    return false;
  }
  (first ? m.dcf1Name : m.dcf2Name) = FullPath(path);
  DrawDcfDifference(m);
  return true;
}

void Button1Click(Model& m, Operator& op) {
  if (auto chosen = ShowOpenDcf(m, op, m.openOldDcf)) {
    std::string problem;
    if (!LoadOldDcf(m, *chosen, &problem)) op.Warning(problem);
  }
}

void selectDCF1Click(Model& m, Operator& op) {
  SelectComparisonFile(m, op, ComparisonFile::First);
}
void selectDCF2Click(Model& m, Operator& op) {
  SelectComparisonFile(m, op, ComparisonFile::Second);
}

}  // namespace gc
