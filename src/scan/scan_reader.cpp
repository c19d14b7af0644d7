#include "scan/scan_reader.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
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
fs::path FindIgnoringCase(const FileList& files, const fs::path& directory,
                          const std::string& name) {
  const fs::path exact = directory / platform::PathOf(name);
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

// Header file: three lines skipped, then the cal step and the zero step. Missing or unreadable
// (`why` says why), Bad when it is read but its two numbers cannot be, OutOfRange (`why` says
// which) when a step lies outside the micrometer's.
enum class HeaderResult { Read, Missing, Bad, OutOfRange };

HeaderResult ReadHeader(Model::HeaderFile& last, const fs::path& headerPath, HeaderReading& header,
                        std::string& why) {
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
  header.read = true;
  header.calStep = static_cast<int>(*calValue);
  header.zero = static_cast<int>(*zeroValue);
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

// A trailer's whole number, or nothing when the line holds none.
std::optional<int> TrailerInteger(const std::optional<std::string>& token) {
  if (!token) return std::nullopt;
  const auto value = ParseInteger(*token);
  if (!value || *value < std::numeric_limits<int>::min() ||
      *value > std::numeric_limits<int>::max())
    return std::nullopt;
  return static_cast<int>(*value);
}

}  // namespace

ScanTrailer ReadScanTrailer(const std::string& trailer) {
  ScanTrailer t;
  std::size_t pos = 0;
  while (pos < trailer.size()) {
    std::size_t end = trailer.find_first_of("\r\n", pos);
    if (end == std::string::npos) end = trailer.size();
    const std::string line = trailer.substr(pos, end - pos);
    pos = end + 1;
    TokenStream tokens(line);
    const auto key = tokens.Next();
    if (!key) continue;
    const auto value = tokens.Next();
    if (EqualIgnoringCase(*key, "slit")) {
      if (value && value->size() == 1 && std::isdigit(static_cast<unsigned char>((*value)[0])))
        t.slit = (*value)[0];
    } else if (EqualIgnoringCase(*key, "zero")) {
      t.zero = TrailerInteger(value);
    } else if (EqualIgnoringCase(*key, "calstep")) {
      t.calStep = TrailerInteger(value);
    } else if (EqualIgnoringCase(*key, "nd")) {
      t.filter = TrailerInteger(value);
    } else if (EqualIgnoringCase(*key, "te")) {
      if (value) t.temperature = ParseReal(*value);
    }
  }
  // Steps outside the micrometer's are not a cal step or zero step the test could have had.
  for (std::optional<int>* step : {&t.zero, &t.calStep})
    if (*step && (**step < kMinStep || **step > kMaxStep)) step->reset();
  return t;
}

std::optional<char> SlitOfName(const std::string& name) {
  const fs::path file = platform::PathOf(name);
  const std::string stem = file.stem().string();
  if (stem.size() < 3) return std::nullopt;
  return stem.size() == 9 ? stem[3] : stem[2];
}

int ScanRowCount(const Model& m) {
  const int n = m.controls.UpDown1.position;
  return n < 0 ? 0 : (n > kMaxScanRows ? kMaxScanRows : n);
}

Result<ScanReading> ReadScanFile(const std::string& path, int n, const FileList& listing,
                                 Model::HeaderFile& cache) {
  const fs::path file = platform::PathOf(path);
  ScanReading reading;
  const std::string& name = reading.name = file.filename().string();
  reading.extension = file.extension().string();  // with its dot
  const std::string& extension = reading.extension;
  if (name.size() < 3 || extension.size() < 2 || file.stem().string().size() < 3) {
    return Failure{"Cannot read the scan file " + name +
                   ": a scan file name needs at least three characters before its extension."};
  }
  LineScan& record = reading.record;

  // Header file: cal step and zero step of the instrument.
  const fs::path headerPath = FindIgnoringCase(listing, file.parent_path(), "dsp" + extension);
  HeaderReading& header = reading.header;
  header.fileName = headerPath.filename().string();
  header.path = headerPath.string();
  switch (ReadHeader(cache, headerPath, header, header.why)) {
    case HeaderResult::Read:
    case HeaderResult::Missing:
      break;
    case HeaderResult::Bad:
      return Failure{"Cannot read the header file dsp" + extension +
                     ": its cal step and zero step are not two whole numbers."};
    case HeaderResult::OutOfRange:
      return Failure{"Cannot use the header file " + header.fileName + ": " + header.why + "."};
  }

  std::string text;
  try {
    text = ReadRegularFile(path, kScanFileLimit);
  } catch (const Error& e) {
    // A file that is not there says so in words; a folder, a special or an oversize file gets
    // the reader's reason.
    std::error_code ec;
    const bool missing = fs::symlink_status(file, ec).type() == fs::file_type::not_found;
    return Failure{"Cannot read the scan file " + name + ": " +
                   (missing ? OpenFailure(file) : e.what()) + "."};
  }
  TokenStream tokens(text);

  const auto wavelengthToken = tokens.Next();
  const auto wavelength = wavelengthToken ? ParseReal(*wavelengthToken) : std::nullopt;
  if (!wavelength)
    return Failure{"Cannot read the scan file " + name + ": it does not begin with a wavelength."};
  if (*wavelength > 7000 || *wavelength < 2600) return Failure{"Bad data."};
  record.wavelength = static_cast<float>(*wavelength);

  ScanRows rows;
  rows.n = n;
  double minimum = 1e10;
  for (int i = 1; i <= n; ++i) {
    const auto stepToken = tokens.Next();
    const auto countToken = stepToken ? tokens.Next() : std::nullopt;
    if (!countToken) {
      return Failure{Format("Cannot read the scan file %s: it ends after %d of its %d rows.",
                            name.c_str(), i - 1, n)};
    }
    const auto step = ParseInteger(*stepToken);
    const auto count = ParseReal(*countToken);
    if (!step || !count) {
      const std::string& bad = !step ? *stepToken : *countToken;
      return Failure{Format("Cannot read the scan file %s: '%s' in row %d is not a number.",
                            name.c_str(), bad.c_str(), i)};
    }
    long long s = *step;
    if (s < 0) {
      reading.stepMessages.push_back("Negative step number in file.");
      s = 0;
    }
    if (s > 12000) {
      reading.stepMessages.push_back("Too large step number in file.");
      s = 12000;
    }
    const double k = *count;
    if (k > 1e8 || k < 0) return Failure{"Counts out of limits."};
    rows.step[i] = static_cast<int>(s);
    rows.counts[i] = k;
    record.step[i] = static_cast<float>(s);
    if (k < minimum) minimum = k;
  }

  // The slit: a trailer line "slit N" after the rows decides it; the name otherwise.
  record.trailer = ReadScanTrailer(tokens.Rest());
  const char named = SlitOfName(name).value_or(' ');
  const char slit = record.trailer.slit.value_or(named);
  if (record.trailer.slit && *record.trailer.slit != named && named >= '0' && named <= '5') {
    reading.warnings.push_back(
        Format("The trailer of the scan file %s gives slit %c, its name slit %c: slit %c is used.",
               name.c_str(), slit, named, slit));
  }
  if (slit < '0' || slit > '5') {
    return Failure{Format("Cannot use the scan file %s: its slit '%c' is not one of 0 to 5.",
                          name.c_str(), slit)};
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
    if (c * kDeadTime * std::exp(1.0) > 1.0) return Failure{"Counts out of limits."};
    double t = c;
    for (int pass = 0; pass < 8; ++pass) t = c * std::exp(t * kDeadTime);
    rows.counts[i] = t;
    record.counts[i] = static_cast<float>(t);
  }

  FindLineCentre(rows, record);
  return reading;
}

}  // namespace gc
