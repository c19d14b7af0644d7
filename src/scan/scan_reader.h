#pragma once

#include <optional>
#include <string>
#include <vector>

#include "shell/error.h"
#include "shell/model.h"

// Reading one lamp-line scan file, with the test's header file, into a LineScan. The reader
// speaks to nobody: what it finds (the record, the header's values, the messages for the
// operator) comes back as data, and the file browser decides what reaches the person.
namespace gc {

// What the header file beside a scan said: its cal step and zero step, or why it gave none.
struct HeaderReading {
  bool read = false;     // the header file was read and its two steps taken
  int calStep = 0;       // when read
  int zero = 0;          // when read
  std::string fileName;  // the header file's own name ("DSP.185"), or the name looked for
  std::string path;      // the same with its folder
  std::string why;       // when not read: why (it does not exist, it is unreadable, ...)
};

// One scan file read: the record to store, the header's values, the step messages of rows that
// were clamped (one per row, in order: the operator may silence the rest of them) and the
// warnings about the file that do not refuse it.
struct ScanReading {
  std::string name;       // the file's own name, without its folder
  std::string extension;  // with its dot: ".185"
  LineScan record;
  HeaderReading header;
  std::vector<std::string> stepMessages;
  std::vector<std::string> warnings;
};

// Reads the scan file `path` (folder included) and the header file "dsp" + the scan's extension
// beside it (letter case ignored; `listing` is the browser's, so a load of a whole test does not
// list the folder once per scan; `cache` keeps the header's text while the file is unchanged).
// Validates and clamps the rows, subtracts the minimum, corrects dead time, finds the line's
// centre and width and reads the trailer. A header file whose steps are not two whole numbers
// within kMinStep to kMaxStep, or a scan that cannot be used, is a failure that says why in the
// operator's words.
Result<ScanReading> ReadScanFile(const std::string& path, int rows, const FileList& listing,
                                 Model::HeaderFile& cache);

// The trailer after a scan's rows: "slit", "ZERO", "CalStep", "TE" and "ND" lines, letter case
// ignored, any other line skipped.
ScanTrailer ReadScanTrailer(const std::string& trailer);

// The slit digit that a scan file's name carries: the fourth character when the part before the
// extension is nine characters long (a two-digit line number, "W11010619.185"), the third
// otherwise. Nothing for a name too short to carry one.
std::optional<char> SlitOfName(const std::string& name);

// Number of rows read from each scan (the scan-length setting), limited to what a LineScan holds.
int ScanRowCount(const Model& m);

}  // namespace gc
