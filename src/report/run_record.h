#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "shell/model.h"

// A machine-readable record of a processing run (and of its save) for the users' own scripts:
// what ran on what and how it ended, the settings, every fit point, each slit's polynomials, the
// offset corrections, the absorption summary, the operational blocks and the Umkehr constants, as
// JSON. Figures that the run did not fit are null. The README describes every field.
namespace gc {

// The version of the record's layout: raised whenever a field changes its meaning or goes.
// 2: `settings.dcfName` is null without a name; `umkehr.first.step` and `umkehr.second.step`
// are absolute steps (trunc(ZERO + offset)), their LF report figure is `offset`.
inline constexpr int kRunRecordSchemaVersion = 3;

struct RejectedFile {
  std::string name;
  std::string reason;
};

// What the run knows beyond the model: the program, its input, how it ended and what it saved.
struct RunFacts {
  std::string programVersion;
  std::string inputDirectory;
  std::string error;  // the message of the error that stopped the run; empty when it got through
  std::vector<std::string> warnings;
  std::vector<RejectedFile> rejectedFiles;
  std::vector<std::string> savedFiles;  // in the order written
};

// True when the last processing run fitted the slit's wavelength polynomial.
bool SlitFitted(const Model& m, int slit);
// The slits of a processed model that its run did not fit, in words: "slit 0", "slits 0 and 3";
// empty when it fitted every slit.
std::string UnfittedSlits(const Model& m);

// How much of the record to make: all of it, or what a campaign's summary line reads of it (the
// settings, each fit point's slit and residual, the absorption summary, the uncertainty and the
// comparison with old constants; no operational blocks or Umkehr constants).
enum class RecordScope { Summary, Whole };

// The record. Converts the same texts as a save does and raises the same errors, as long as the
// run fitted anything.
nlohmann::ordered_json RunRecord(const Model& m, const RunFacts& facts,
                                 RecordScope scope = RecordScope::Whole);
// The record of a test that stopped before anything was loaded: every field, nothing fitted.
nlohmann::ordered_json StoppedRunRecord(const RunFacts& facts);
// The record as text: indented, LF line ends, ending in a line feed; bytes of names that are not
// UTF-8 are replaced so that the text stays valid.
std::string RunRecordJson(const Model& m, const RunFacts& facts);
std::string RunRecordText(const nlohmann::ordered_json& record);

}  // namespace gc
