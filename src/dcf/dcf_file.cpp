#include "dcf/dcf_file.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <istream>
#include <optional>
#include <sstream>

#include "dcf/comparison_chart.h"
#include "fit/slit_polynomials.h"
#include "platform/paths.h"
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
  double unit = 1;              // the unit of the last digit written: 10^(exponent - decimals)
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
  int decimals = 0;
  if (in.peek() == '.') {
    text += static_cast<char>(in.get());
    decimals = TakeDigits(in, text);
    digits += decimals;
  }
  if (digits == 0) return read;
  int power = 0;
  if (in.peek() == 'e' || in.peek() == 'E') {
    std::string exponent(1, static_cast<char>(in.get()));
    if (in.peek() == '+' || in.peek() == '-') exponent += static_cast<char>(in.get());
    if (TakeDigits(in, exponent) > 0) {
      text += exponent;
      std::from_chars(exponent.data() + (exponent[1] == '+' ? 2 : 1),
                      exponent.data() + exponent.size(), power);
    } else {
      read.textFollows = true;
    }
  }
  read.unit = std::pow(10.0, power - decimals);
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

// A constants file's text: a regular file within the size limit, never a pipe or device; the
// reason when it cannot be read.
Result<std::istringstream> OpenText(const std::string& path) {
  try {
    return std::istringstream(ReadRegularFile(path, kDcfFileLimit));
  } catch (const Error& e) {
    return Failure{e.what()};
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
    if (const auto loaded = LoadComparisonFile(m, which, *chosen); !loaded)
      op.Warning(loaded.error());
  }
}

std::string Number(double value) {
  return Format("%g", value);
}

}  // namespace

namespace {

// Reads up to `terms` numbers per slit in the file's slit order into `rows` and their last
// digits' units into `units`; stops as ReadDispersionConstants does.
template <std::size_t N>
int ReadCoefficientRows(std::istream& in, std::array<std::array<double, N>, kSlitCount>& rows,
                        std::array<std::array<double, 4>, kSlitCount>& units) {
  int stored = 0;
  for (int slit : kFileSlitOrder) {
    for (std::size_t i = 0; i < N; ++i) {
      const NumberRead read = ReadNumber(in);
      if (!read.value) return stored;
      rows[slit][i] = *read.value;
      units[slit][i] = read.unit;
      ++stored;
      if (read.textFollows) return stored;
    }
  }
  return stored;
}

// The trailer after the two coefficient blocks: the date line, ZERO and the cal step. What is
// not there stays empty.
void ReadTrailer(std::istream& in, int skippedNumbers, DispersionConstants& holder) {
  for (int i = 0; i < skippedNumbers; ++i)
    if (!ReadNumber(in).value) return;
  std::string line;
  std::getline(in, line);  // the rest of the last number's line
  if (!std::getline(in, line)) return;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  holder.date = line;
  if (const NumberRead zero = ReadNumber(in); zero.value) {
    holder.zero = *zero.value;
    if (const NumberRead calStep = ReadNumber(in); calStep.value) holder.calStep = *calStep.value;
  }
}

bool EndsWithCubic(const std::string& path) {
  const std::string suffix = ".cubic";
  if (path.size() < suffix.size()) return false;
  for (std::size_t i = 0; i < suffix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(path[path.size() - suffix.size() + i])) !=
        suffix[i])
      return false;
  return true;
}

// How far the economised quadratic of a cubic file lies at most from a constants file's
// quadratic over the micrometer's range, Angstrom. The two files of one save agree to their
// printed digits, a few thousandths of an Angstrom.
double LargestDeparture(const DispersionConstants& quadratic, const DispersionConstants& cubic) {
  double largest = 0;
  for (int slit = 0; slit < kSlitCount; ++slit)
    for (double step : {0.0, 2500.0, 5000.0, 7500.0, 10000.0}) {
      const auto& a = quadratic.c[slit];
      const auto& b = cubic.c[slit];
      largest = std::max(
          largest, std::fabs((a[0] - b[0]) + (a[1] - b[1]) * step + (a[2] - b[2]) * step * step));
    }
  return largest;
}

constexpr double kSameSaveTolerance = 0.05;  // Angstrom

}  // namespace

int ReadDispersionConstants(std::istream& in, DispersionConstants& holder) {
  return ReadCoefficientRows(in, holder.c, holder.unit);
}

double ConstantsWavelength(const DispersionConstants& d, int slit, double step) {
  if (d.cubic) {
    const auto& c = (*d.cubic)[slit];
    return c[0] + step * (c[1] + step * (c[2] + step * c[3]));
  }
  const auto& c = d.c[slit];
  return c[0] + c[1] * step + c[2] * (step * step);
}

std::string FullPath(const std::string& path) {
  std::error_code ec;
  const auto full = std::filesystem::absolute(platform::PathOf(path), ec);
  return ec ? path : full.lexically_normal().string();
}

namespace {

// What is wrong with the file as a constants file, or as a cubic file when `cubic`; "" when it
// is usable, and then `holder` holds it.
std::string FileProblem(const std::string& path, bool cubic, DispersionConstants& holder) {
  auto in = OpenText(path);
  if (!in) return "it cannot be opened (" + in.error() + ").";
  DispersionConstants read;
  if (cubic) {
    // Four coefficients per slit; what is checked and compared on the slit memos is their
    // economised quadratic, which the constants file of the same save holds.
    std::array<std::array<double, 4>, kSlitCount> rows{};
    const int count = ReadCoefficientRows(*in, rows, read.unit);
    if (count < 24)
      return Format("it begins with %d numbers where twenty-four are needed (four per slit).",
                    count);
    read.cubic = rows;
    for (int slit = 0; slit < kSlitCount; ++slit) read.c[slit] = EconomisedQuadratic(rows[slit]);
    ReadTrailer(*in, 24, read);
  } else {
    const int count = ReadDispersionConstants(*in, read);
    if (count < 18)
      return Format("it begins with %d numbers where eighteen are needed (three per slit).", count);
    ReadTrailer(*in, 18, read);
  }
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

}  // namespace

std::string ConstantsFileProblem(const std::string& path, DispersionConstants& holder) {
  return FileProblem(path, EndsWithCubic(path), holder);
}

std::string ReadCheckedConstants(const std::string& path, DispersionConstants& holder) {
  const bool cubic = EndsWithCubic(path);
  const std::string why = FileProblem(path, cubic, holder);
  if (why.empty()) return {};
  return "Cannot use " + FullPath(path) +
         (cubic ? " as a cubic dispersion-constants file: " : " as a dispersion-constants file: ") +
         why;
}

std::string AttachCubicBeside(const std::string& path, DispersionConstants& holder) {
  if (holder.cubic) return {};
  const std::string beside = path + ".cubic";
  std::error_code ec;
  if (!std::filesystem::is_regular_file(platform::PathOf(beside), ec)) return {};
  DispersionConstants cubic;
  const std::string why = ReadCheckedConstants(beside, cubic);
  if (!why.empty()) return why + " The constants file's quadratic is compared.";
  const double departure = LargestDeparture(holder, cubic);
  if (departure > kSameSaveTolerance)
    return "The cubic file " + FullPath(beside) + " beside " + FullPath(path) +
           Format(
               " is not of the same save (its economised quadratic lies up to %.3f A from the "
               "constants); the constants file's quadratic is compared.",
               departure);
  holder.cubic = cubic.cubic;
  holder.unit = cubic.unit;
  holder.cubicFile = FullPath(beside);
  return {};
}

Result<std::string> LoadOldDcf(Model& m, const std::string& path) {
  DispersionConstants read;
  const std::string why = ReadCheckedConstants(path, read);
  if (!why.empty()) {
    // A file that is not there any more is forgotten; one of another kind is simply refused.
    if (!OpenText(path)) m.oldDcfLoaded = false;
    return Failure{why};
  }
  if (read.cubic) read.cubicFile = FullPath(path);
  std::string besideNote = AttachCubicBeside(path, read);
  // The covariance of the save, beside its constants: NAME.cov for NAME or NAME.cubic.
  const std::string base = path.size() > 6 && path.compare(path.size() - 6, 6, ".cubic") == 0
                               ? path.substr(0, path.size() - 6)
                               : path;
  if (auto covariance = OpenText(base + ".cov")) {
    read.covarianceText = covariance->str();
    read.covarianceFile = FullPath(base + ".cov");
  }
  m.oldDcf = read;
  m.controls.OldDCFname.text = FullPath(path);
  m.oldDcfLoaded = true;
  m.oldTest.reset();  // the comparison is with the file chosen last
  return besideNote;
}

Result<void> LoadComparisonFile(Model& m, ComparisonFile which, const std::string& path) {
  const bool first = which == ComparisonFile::First;
  const std::string why = ReadCheckedConstants(path, first ? m.dcf1 : m.dcf2);
  if (!why.empty()) return Failure{why};
  (first ? m.dcf1Name : m.dcf2Name) = FullPath(path);
  DrawDcfDifference(m);
  return {};
}

void Button1Click(Model& m, Operator& op) {
  if (auto chosen = ShowOpenDcf(m, op, m.openOldDcf)) {
    const Result<std::string> loaded = LoadOldDcf(m, *chosen);
    if (!loaded)
      op.Warning(loaded.error());
    else if (!loaded->empty())
      op.Warning(*loaded);
  }
}

void selectDCF1Click(Model& m, Operator& op) {
  SelectComparisonFile(m, op, ComparisonFile::First);
}
void selectDCF2Click(Model& m, Operator& op) {
  SelectComparisonFile(m, op, ComparisonFile::Second);
}

}  // namespace gc
