#include "scan/file_browser.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/files.h"
#include "platform/paths.h"
#include "scan/scan_chart.h"
#include "scan/scan_reader.h"
#include "scan/stored_scans.h"
#include "shell/format.h"
#include "shell/line_grid.h"
#include "shell/text_convert.h"
#include "shell/text_match.h"

namespace gc {

namespace fs = std::filesystem;

namespace {

// A scan name belongs to the list when the mask matches it or, with the day filter on, when its
// stem is nine characters long (a two-digit line number: "W11010619") and characters 5 to 7 of
// the stem are the day.
bool Listed(const FileList& files, const std::string& name) {
  if (MaskMatches(files.mask, name)) return true;
  if (files.day.empty()) return false;
  const std::string stem = name.substr(0, name.rfind('.'));
  return stem.size() == 9 && (stem[0] == 'w' || stem[0] == 'W') &&
         name.find('.') != std::string::npos && EqualIgnoringCase(stem.substr(4, 3), files.day);
}

}  // namespace

void RefreshFileList(Model& m) {
  FileList& files = m.controls.Files;
  const std::string previous =
      files.selected >= 0 && files.selected < static_cast<int>(files.names.size())
          ? files.names[files.selected]
          : std::string();
  files.names.clear();
  files.entries.clear();
  files.listError.clear();
  files.selected = -1;
  // The directory is listed once here; loading its files looks up the header in `entries`.
  // Entries that are not regular files are listed too when their names match, so that loading
  // says why it refuses them.
  const std::string directory = files.directory.empty() ? "." : files.directory;
  std::vector<std::string> names;
  const std::error_code ec = platform::ListDirectory(directory, names);
  for (const std::string& name : names) {
    files.entries.push_back(name);
    if (Listed(files, name)) files.names.push_back(name);
  }
  if (ec) files.listError = "Cannot list the directory " + directory + ": " + ec.message() + ".";
  std::sort(files.names.begin(), files.names.end(), [](const std::string& a, const std::string& b) {
    const std::string la = ToLower(a), lb = ToLower(b);
    return la != lb ? la < lb : a < b;
  });
  if (!previous.empty()) SelectFile(m, previous);
}

void ChangeDirectory(Model& m, const std::string& directory) {
  m.controls.Files.directory = directory;
  m.controls.Files.selected = -1;
  m.headerReported.clear();
  RefreshFileList(m);
}

bool SelectFile(Model& m, const std::string& name) {
  FileList& files = m.controls.Files;
  for (std::size_t i = 0; i < files.names.size(); ++i) {
    if (EqualIgnoringCase(files.names[i], name)) {
      files.selected = static_cast<int>(i);
      return true;
    }
  }
  files.selected = -1;
  return false;
}

bool LoadStartsNewTest(const Model& m) {
  if (m.testDirectory.empty()) return false;
  const std::string& browsed =
      m.controls.Files.directory.empty() ? "." : m.controls.Files.directory;
  std::error_code ec1, ec2;
  const fs::path a = fs::weakly_canonical(platform::PathOf(m.testDirectory), ec1);
  const fs::path b = fs::weakly_canonical(platform::PathOf(browsed), ec2);
  if (ec1 || ec2)
    return platform::PathOf(m.testDirectory).lexically_normal() !=
           platform::PathOf(browsed).lexically_normal();
  return a != b;
}

namespace {

// The line slot of a wavelength: the highest slot whose cells hold exactly that wavelength, or
// the next free slot. Zero when the wavelength is new and all slots are taken.
int FindSlot(const Model& m, float wavelength) {
  int slot = 0;
  if (m.lineCount != 0) {
    for (int k = 1; k <= kUsedSlots; ++k)
      for (int slit = 0; slit < kSlitCount; ++slit)
        if (m.scanTable.at(slit, k).wavelength == wavelength) slot = k;
  }
  if (slot == 0 && m.lineCount < kUsedSlots) slot = m.lineCount + 1;
  return slot;
}

}  // namespace

namespace {

// Takes the test's ZERO and cal step as the reading found them: from the header file, else from
// the trailers of the stored scans (the values most of them give), as if a header file had held
// them. Without either the window's values stand; they are converted first, so that a text that
// is not a whole number stops the load before anything changes.
void TakeHeaderValues(Model& m, const HeaderReading& header) {
  Controls& c = m.controls;
  const auto take = [&](int calStep, int zero) {
    c.CalStep.text = std::to_string(calStep);
    c.ZERO.text = std::to_string(zero);
    c.CalStep.font = FontColour::Green;
    c.ZERO.font = FontColour::Green;
    m.scanCalStep = calStep;
  };
  if (header.read) {
    m.headerSource = HeaderSource::HeaderFile;
    take(header.calStep, header.zero);
  } else if (const auto trailers = MostCommonTrailerSteps(m)) {
    m.headerSource = HeaderSource::ScanTrailers;
    take(trailers->calStep, trailers->zero);
  } else {
    m.headerSource = HeaderSource::None;
    m.scanCalStep = ToInteger(c.CalStep.text);
  }
}

// Said once per test: there is no header file, and where ZERO and the cal step come from.
void ReportMissingHeader(Model& m, Operator& op, const HeaderReading& header) {
  if (header.read || m.headerReported == header.path) return;
  m.headerReported = header.path;
  const Controls& c = m.controls;
  if (m.headerSource == HeaderSource::ScanTrailers) {
    op.Warning("Cannot read the header file " + header.fileName + " beside the scan files (" +
               header.why + "): ZERO " + c.ZERO.text + " and CalStep " + c.CalStep.text +
               " are taken from the scans' trailers, as a header file would give them.");
  } else {
    op.Warning("Cannot read the header file " + header.fileName + " beside the scan files (" +
               header.why + "): ZERO " + c.ZERO.text + " and CalStep " + c.CalStep.text +
               " are used instead.");
  }
}

// The step messages of clamped rows, until the operator chooses Ignore for the rest of the file.
void AskAboutSteps(Operator& op, const std::vector<std::string>& messages) {
  for (const std::string& text : messages)
    if (op.StepWarning(text) == StepAnswer::Ignore) return;
}

// Every scan of a test comes from one instrument: a scan of another is stored only when the
// operator says so (and starts a new test when asked). False when the operator cancels.
bool SameInstrumentOrAllowed(Model& m, Operator& op, const std::string& extension, bool& newTest) {
  if (extension == m.previousExtension) return true;
  if (m.previousExtension != "000") {
    switch (op.OtherInstrument("This file is not from the same instrument as the previous one.")) {
      case InstrumentAnswer::LoadAnyway:
        break;
      case InstrumentAnswer::NewTest:
        newTest = true;
        break;
      case InstrumentAnswer::Cancel:
        return false;
    }
  }
  return true;
}

}  // namespace

Result<void> FilesClick(Model& m, Operator& op) {
  FileList& files = m.controls.Files;
  // The last loaded cell loses its highlight unless it was rejected.
  if (m.currentSlot != -1 && m.currentSlit != -1) {
    CheckBox& last = GridBox(m, m.currentSlit, m.currentSlot);
    if (last.colour != BoxColour::Red) last.colour = BoxColour::Face;
  }
  if (files.selected < 0 || files.selected >= static_cast<int>(files.names.size())) {
    op.Warning("No scan file is selected.");
    return Failure{"No scan file is selected."};
  }
  const std::string name = files.names[files.selected];
  const std::string path =
      (platform::PathOf(files.directory.empty() ? "." : files.directory) / platform::PathOf(name))
          .string();

  Result<ScanReading> read = ReadScanFile(path, ScanRowCount(m), files, m.headerFile);
  if (!read) {
    op.Warning(read.error());
    return Failure{read.error()};
  }
  const ScanReading& reading = *read;
  const LineScan& record = reading.record;
  // Without a header file or any trailer's values the window's ZERO and CalStep must be whole
  // numbers: converted now, before anything changes.
  const bool noValues = !reading.header.read && !(record.trailer.zero && record.trailer.calStep) &&
                        !MostCommonTrailerSteps(m);
  if (noValues) {
    ToInteger(m.controls.ZERO.text);
    ToInteger(m.controls.CalStep.text);
  }

  const int slot = FindSlot(m, record.wavelength);
  if (slot == 0) {
    const std::string why = Format(
        "Cannot store the scan file %s: all %d line slots are in use, and its "
        "wavelength %.3f is not one of them.",
        name.c_str(), kUsedSlots, record.wavelength);
    op.Warning(why);
    return Failure{why};
  }
  bool newTest = false;
  if (!SameInstrumentOrAllowed(m, op, reading.extension, newTest))
    return Failure{};  // the operator's choice: nothing to tell
  // The operator chose to start a new test with this scan of another instrument: the old test
  // goes only now that the scan is known to be usable.
  if (newTest) ClearClick(m);
  m.previousExtension = reading.extension;
  m.instrumentNumber = reading.extension.substr(1);
  m.controls.InstN.text = m.instrumentNumber;

  const int storedSlot = newTest ? FindSlot(m, record.wavelength) : slot;
  if (storedSlot > m.lineCount) m.lineCount = storedSlot;
  m.currentSlot = storedSlot;
  m.currentSlit = record.slitText - '0';
  const int slit = m.currentSlit;

  // A second scan of a cell's line and slit replaces the first; the operator is told which.
  std::string& cellFile = m.fileNames[slit][storedSlot];
  if (m.scanTable.at(slit, storedSlot).InUse() && !cellFile.empty() &&
      !EqualIgnoringCase(cellFile, name)) {
    m.replacedScans.push_back({slit, storedSlot, cellFile, name});
    op.Warning(
        Format("The scan file %s replaces %s: both are scans of the line %.2f A on slit %d, "
               "and a cell holds one scan, the later one.",
               name.c_str(), cellFile.c_str(), record.wavelength, slit));
  }
  cellFile = name;
  if (m.testDirectory.empty()) m.testDirectory = files.directory.empty() ? "." : files.directory;
  ++m.scanLoads;
  GridBox(m, slit, storedSlot).colour = BoxColour::Highlight;
  SetGridChecked(m, slit, storedSlot, true);
  m.scanTable.at(slit, storedSlot) = record;

  TakeHeaderValues(m, reading.header);
  ReportMissingHeader(m, op, reading.header);
  AskAboutSteps(op, reading.stepMessages);
  for (const std::string& warning : reading.warnings) op.Warning(warning);

  // A line whose triangle could not be fitted, or is implausibly wide, is kept but not used.
  if (record.width > 300 || !(record.width >= 0)) {
    GridBox(m, slit, storedSlot).colour = BoxColour::Red;
    SetGridChecked(m, slit, storedSlot, false);
  }

  m.controls.SlotLabels[storedSlot].text =
      FormatPicture(storedSlot, "00") + ":" + FormatPicture(record.wavelength, "####.00");
  ShowScan(m, record);
  return {};
}

void LoadListedFiles(Model& m, Operator& op,
                     const std::function<void(const std::string& name, bool stored)>& loaded) {
  const std::vector<std::string> names = m.controls.Files.names;
  for (std::size_t i = 0; i < names.size(); ++i) {
    m.controls.Files.selected = static_cast<int>(i);
    const bool stored = FilesClick(m, op).ok();
    if (loaded) loaded(names[i], stored);
  }
}

void OneDayClick(Model& m) {
  Controls& c = m.controls;
  if (c.OneDay.checked) {
    c.JD.enabled = true;
    c.Files.mask = "w??" + c.JD.text + "*.*";
    c.Files.day = c.JD.text;
  } else {
    c.JD.enabled = false;
    c.Files.mask = "w*.*";
    c.Files.day.clear();
  }
  RefreshFileList(m);
}

void JDChange(Model& m) {
  m.controls.Files.mask = "w??" + m.controls.JD.text + "*.*";
  m.controls.Files.day = m.controls.JD.text;
  RefreshFileList(m);
}

void FilterChange(Model& m, int entry) {
  FilterList& filters = m.controls.FilterComboBox1;
  if (entry < 0 || entry >= static_cast<int>(filters.entries.size())) return;
  filters.selected = entry;
  m.controls.Files.mask = filters.entries[entry].mask;
  m.controls.Files.day.clear();
  RefreshFileList(m);
}

}  // namespace gc
