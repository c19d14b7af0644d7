#include "scan/scan_reader.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <optional>
#include <utility>

#include "platform/files.h"
#include "platform/paths.h"
#include "scan/line_centre.h"
#include "shell/format.h"
#include "shell/line_grid.h"
#include "shell/text_convert.h"
#include "shell/text_file.h"
#include "shell/text_match.h"

namespace gc {

namespace fs = std::filesystem;

namespace {

constexpr double kDeadTime = 3.5e-8;  // detector dead time in seconds per count

// A scan refused: the operator is told why, and so is the caller.
Failure Refuse(Operator& op, const std::string& why) {
  op.Warning(why);
  return Failure{why};
}

// Whitespace-separated tokens of a text, with the line ends kept for the header's skipped lines.
class TokenStream {
 public:
  explicit TokenStream(const std::string& text) : text_(text) {}

  std::optional<std::string> Next() {
    while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
    if (pos_ >= text_.size()) return std::nullopt;
    const std::size_t start = pos_;
    while (pos_ < text_.size() && !IsBlank(text_[pos_])) ++pos_;
    return text_.substr(start, pos_ - start);
  }

  // Reads up to `max` characters of the current line; when the line ends within them, its line
  // end is consumed too, so a longer line takes several reads.
  void SkipLinePart(std::size_t max) {
    std::size_t taken = 0;
    while (pos_ < text_.size() && taken < max && text_[pos_] != '\n' && text_[pos_] != '\r') {
      ++pos_;
      ++taken;
    }
    if (pos_ < text_.size() && text_[pos_] == '\r') ++pos_;
    if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
  }

  std::string Rest() const { return pos_ < text_.size() ? text_.substr(pos_) : std::string(); }

 private:
  // White space as in the C locale, whatever the user's locale; the DOS end-of-file byte of real
  // recordings counts as white space too.
  static bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r') || c == '\x1a'; }
  const std::string& text_;
  std::size_t pos_ = 0;
};

std::optional<long long> ParseInteger(const std::string& token) {
  std::string_view v = token;
  if (!v.empty() && v.front() == '+') v.remove_prefix(1);
  long long value = 0;
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
  if (v.empty() || ec != std::errc() || end != v.data() + v.size()) return std::nullopt;
  return value;
}

// A finite real number; "nan" and "inf" texts are not numbers of a scan.
std::optional<double> ParseReal(const std::string& token) {
  std::string_view v = token;
  if (!v.empty() && v.front() == '+') v.remove_prefix(1);
  if (v.empty() || !(std::isdigit(static_cast<unsigned char>(v.front())) || v.front() == '-' ||
                     v.front() == '.'))
    return std::nullopt;
  double value = 0;
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
  if (ec != std::errc() || end != v.data() + v.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// The file of `directory` named `name`, letter case ignored; the exact name when none exists.
// The browser's directory is looked up in its last listing; another one is listed.
fs::path FindIgnoringCase(const Model& m, const fs::path& directory, const std::string& name) {
  const fs::path exact = directory / platform::PathOf(name);
  const FileList& files = m.controls.Files;
  const bool browsed =
      (platform::PathOf(files.directory.empty() ? "." : files.directory) / platform::PathOf(name))
          .parent_path() == directory;
  if (browsed) {
    // The listing holds the names as the directory spells them, so a file found there needs no
    // look at the disk (a load of a whole test asks for the header once per scan).
    const std::string* own = nullptr;
    for (const std::string& entry : files.entries) {
      if (entry == name) return exact;
      if (EqualIgnoringCase(entry, name)) own = &entry;
    }
    if (own) return directory / platform::PathOf(*own);
  }
  std::error_code ec;
  if (fs::symlink_status(exact, ec).type() != fs::file_type::not_found) {
    // A file system that ignores case finds the file under any case: its own name is the one to
    // show, as where case counts.
    fs::path own = exact;
    for (const auto& entry : fs::directory_iterator(directory.empty() ? "." : directory, ec)) {
      const std::string entryName = entry.path().filename().string();
      if (entryName == name) return exact;
      if (EqualIgnoringCase(entryName, name)) own = directory / entryName;
    }
    return own;
  }
  if (browsed) return exact;  // not in the listing, and not on the disk either
  for (const auto& entry : fs::directory_iterator(directory.empty() ? "." : directory, ec))
    if (EqualIgnoringCase(entry.path().filename().string(), name)) return entry.path();
  return exact;
}

// The slit digit from a trailer line "slit N" after the scan's rows, if there is one.
std::optional<char> TrailerSlit(const std::string& trailer) {
  TokenStream tokens(trailer);
  while (auto token = tokens.Next()) {
    if (EqualIgnoringCase(*token, "slit")) {
      auto digit = tokens.Next();
      if (digit && digit->size() == 1 && std::isdigit(static_cast<unsigned char>((*digit)[0])))
        return (*digit)[0];
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// Header file: three lines skipped, then the cal step and the zero step. Missing or unreadable
// (`why` says why), Bad when it is read but its two numbers cannot be, OutOfRange (`why` says
// which) when a step lies outside the micrometer's.
enum class HeaderResult { Read, Missing, Bad, OutOfRange };

HeaderResult ReadHeader(Model& m, const fs::path& headerPath, std::string& why) {
  Model::HeaderFile& last = m.headerFile;
  const std::string path = headerPath.string();
  platform::Node node;
  const bool same = !platform::Inspect(path, true, node) &&
                    node.kind == platform::NodeKind::Regular && last.path == path &&
                    last.device == node.device && last.inode == node.inode &&
                    last.modified == node.modified;
  if (!same) {
    last.path.clear();
    try {
      last.text = ReadRegularFile(path, kHeaderFileLimit);
    } catch (const Error& e) {
      why = e.what();
      return HeaderResult::Missing;
    }
    if (node.kind == platform::NodeKind::Regular)
      last = {path, node.device, node.inode, node.modified, std::move(last.text)};
  }
  const std::string& text = last.text;
  TokenStream tokens(text);
  for (int line = 0; line < 3; ++line) tokens.SkipLinePart(19);
  const auto cal = tokens.Next();
  const auto zero = tokens.Next();
  const auto calValue = cal ? ParseInteger(*cal) : std::nullopt;
  const auto zeroValue = zero ? ParseInteger(*zero) : std::nullopt;
  if (!calValue || !zeroValue) return HeaderResult::Bad;
  for (const auto& [name, value] : {std::pair{"cal step", *calValue}, {"zero step", *zeroValue}}) {
    if (value < kMinStep || value > kMaxStep) {
      why = "its " + std::string(name) + " " + std::to_string(value) + " lies outside " +
            std::to_string(kMinStep) + " to " + std::to_string(kMaxStep) +
            ", the micrometer's steps";
      return HeaderResult::OutOfRange;
    }
  }
  Controls& c = m.controls;
  c.CalStep.text = std::to_string(*calValue);
  c.ZERO.text = std::to_string(*zeroValue);
  c.CalStep.font = FontColour::Green;
  c.ZERO.font = FontColour::Green;
  m.scanCalStep = static_cast<int>(*calValue);
  return HeaderResult::Read;
}

// Why a file that could not be read as text cannot be opened, in words for the operator.
std::string OpenFailure(const fs::path& file) {
  std::error_code ec;
  const fs::file_status status = fs::status(file, ec);
  if (status.type() == fs::file_type::not_found) return "it does not exist";
  if (status.type() == fs::file_type::directory) return "it is a folder, not a file";
  if (ec) return ec.message();
  return "permission denied or the file is unreadable";
}

// What reading a scan changes besides the record: restored when the read fails, so that a file
// that cannot be used leaves the window as it was.
struct ReaderState {
  std::string instrumentNumber, previousExtension;
  Edit zero, calStep, instN;
  int scanCalStep = 0;

  explicit ReaderState(const Model& m)
      : instrumentNumber(m.instrumentNumber),
        previousExtension(m.previousExtension),
        zero(m.controls.ZERO),
        calStep(m.controls.CalStep),
        instN(m.controls.InstN),
        scanCalStep(m.scanCalStep) {}

  void Restore(Model& m) const {
    m.instrumentNumber = instrumentNumber;
    m.previousExtension = previousExtension;
    m.controls.ZERO = zero;
    m.controls.CalStep = calStep;
    m.controls.InstN = instN;
    m.scanCalStep = scanCalStep;
  }
};

Result<void> ReadScanFileInto(Model& m, Operator& op, const std::string& path, LineScan& record,
                              bool& newTest);

}  // namespace

int ScanRowCount(const Model& m) {
  const int n = m.controls.UpDown1.position;
  return n < 0 ? 0 : (n > kMaxScanRows ? kMaxScanRows : n);
}

Result<void> ReadScanFile(Model& m, Operator& op, const std::string& path, LineScan& record) {
  const ReaderState before(m);
  bool newTest = false;
  if (Result<void> read = ReadScanFileInto(m, op, path, record, newTest); !read) {
    before.Restore(m);
    return read;
  }
  // The operator chose to start a new test with this scan of another instrument: the old test
  // goes only now that the scan is known to be usable.
  if (newTest) ClearClick(m);
  return {};
}

namespace {

Result<void> ReadScanFileInto(Model& m, Operator& op, const std::string& path, LineScan& record,
                              bool& newTest) {
  const fs::path file = platform::PathOf(path);
  const std::string name = file.filename().string();
  const std::string extension = file.extension().string();  // with its dot
  if (name.size() < 3 || extension.size() < 2 || file.stem().string().size() < 3) {
    return Refuse(op,
                  "Cannot read the scan file " + name +
                      ": a scan file name needs at least three characters before its extension.");
  }

  m.instrumentNumber = extension.substr(1);

  // Header file: cal step and zero step of the instrument.
  const fs::path directory = file.parent_path();
  const fs::path headerPath = FindIgnoringCase(m, directory, "dsp" + extension);
  std::string why;
  switch (ReadHeader(m, headerPath, why)) {
    case HeaderResult::Read:
      break;
    case HeaderResult::Missing:
      // The run goes on with the values in the window, as they stand; said once per directory.
      ToInteger(m.controls.ZERO.text);
      m.scanCalStep = ToInteger(m.controls.CalStep.text);
      if (m.headerReported != headerPath.string()) {
        m.headerReported = headerPath.string();
        op.Warning("Cannot read the header file " + headerPath.filename().string() +
                   " beside the scan files (" + why + "): ZERO " + m.controls.ZERO.text +
                   " and CalStep " + m.controls.CalStep.text + " are used instead.");
      }
      break;
    case HeaderResult::Bad:
      return Refuse(op, "Cannot read the header file dsp" + extension +
                            ": its cal step and zero step are not two whole numbers.");
    case HeaderResult::OutOfRange:
      return Refuse(
          op, "Cannot use the header file " + headerPath.filename().string() + ": " + why + ".");
  }

  // Instrument check: every scan of a test comes from one instrument.
  if (extension != m.previousExtension) {
    if (m.previousExtension != "000") {
      switch (
          op.OtherInstrument("This file is not from the same instrument as the previous one.")) {
        case InstrumentAnswer::LoadAnyway:
          break;
        case InstrumentAnswer::NewTest:
          newTest = true;
          break;
        case InstrumentAnswer::Cancel:
          return Failure{};  // the operator's choice: nothing to tell
      }
    }
    m.previousExtension = extension;
  }
  m.controls.InstN.text = extension.substr(1);

  std::string text;
  try {
    text = ReadRegularFile(path, kScanFileLimit);
  } catch (const Error& e) {
    // A file that is not there says so in words; a folder, a special or an oversize file gets
    // the reader's reason.
    std::error_code ec;
    const bool missing = fs::symlink_status(file, ec).type() == fs::file_type::not_found;
    return Refuse(op, "Cannot read the scan file " + name + ": " +
                          (missing ? OpenFailure(file) : e.what()) + ".");
  }
  TokenStream tokens(text);

  const auto wavelengthToken = tokens.Next();
  const auto wavelength = wavelengthToken ? ParseReal(*wavelengthToken) : std::nullopt;
  if (!wavelength) {
    return Refuse(op,
                  "Cannot read the scan file " + name + ": it does not begin with a wavelength.");
  }
  if (*wavelength > 7000 || *wavelength < 2600) {
    return Refuse(op, "Bad data.");
  }
  record.wavelength = static_cast<float>(*wavelength);

  const int n = ScanRowCount(m);
  ScanRows rows;
  rows.n = n;
  double minimum = 1e10;
  bool silenced = false;
  for (int i = 1; i <= n; ++i) {
    const auto stepToken = tokens.Next();
    const auto countToken = stepToken ? tokens.Next() : std::nullopt;
    if (!countToken) {
      return Refuse(op, Format("Cannot read the scan file %s: it ends after %d of its %d rows.",
                               name.c_str(), i - 1, n));
    }
    const auto step = ParseInteger(*stepToken);
    const auto count = ParseReal(*countToken);
    if (!step || !count) {
      const std::string& bad = !step ? *stepToken : *countToken;
      return Refuse(op, Format("Cannot read the scan file %s: '%s' in row %d is not a number.",
                               name.c_str(), bad.c_str(), i));
    }
    long long s = *step;
    if (s < 0) {
      if (!silenced && op.StepWarning("Negative step number in file.") == StepAnswer::Ignore)
        silenced = true;
      s = 0;
    }
    if (s > 12000) {
      if (!silenced && op.StepWarning("Too large step number in file.") == StepAnswer::Ignore)
        silenced = true;
      s = 12000;
    }
    const double k = *count;
    if (k > 1e8 || k < 0) {
      return Refuse(op, "Counts out of limits.");
    }
    rows.step[i] = static_cast<int>(s);
    rows.counts[i] = k;
    record.step[i] = static_cast<float>(s);
    if (k < minimum) minimum = k;
  }

  // The slit: a trailer line "slit N" after the rows decides it; the third character of the
  // name otherwise. Names with two-digit line numbers carry the slit in the fourth character,
  // which only the trailer gets right.
  const char slit = TrailerSlit(tokens.Rest()).value_or(name[2]);
  if (slit < '0' || slit > '5') {
    return Refuse(op, Format("Cannot use the scan file %s: its slit '%c' is not one of 0 to 5.",
                             name.c_str(), slit));
  }
  record.slitText = slit;

  record.nominalCentre = n >= 1 ? record.step[1] + 150.0f : 150.0f;

  // Minimum subtraction, then dead-time correction by fixed-point iteration of
  // t = c exp(t * dead time), eight passes from t = c.
  for (int i = 1; i <= n; ++i) {
    const double c = rows.counts[i] - minimum;
    // t = c exp(t * dead time) has a solution only up to c = 1 / (e * dead time), some 1.05e7
    // counts: a detector cannot record more. Above that the iteration runs away to enormous or
    // infinite counts, so such a row is as unusable as a count beyond the limits.
    if (c * kDeadTime * std::exp(1.0) > 1.0) {
      return Refuse(op, "Counts out of limits.");
    }
    double t = c;
    for (int pass = 0; pass < 8; ++pass) t = c * std::exp(t * kDeadTime);
    rows.counts[i] = t;
    record.counts[i] = static_cast<float>(t);
  }

  FindLineCentre(rows, record);
  return {};
}

}  // namespace

}  // namespace gc
