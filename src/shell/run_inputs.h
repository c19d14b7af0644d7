#pragma once

#include <optional>
#include <string>
#include <vector>

#include "shell/scan_table.h"

// What a Process run is made from: the scans, the grid's checks, the instrument settings and the
// options that change the fit or the sums. The model keeps the inputs of its last complete run,
// so that the window can tell whether the results shown still belong to what it shows now.
namespace gc {

struct Model;

// A number field as the run reads it: its value as a decimal number and as a whole number, each
// missing where the text does not convert that way. " 0138" and "138" are the same field; a text
// that converts neither way is kept as it is, so that any edit of it counts as a change.
struct FieldValue {
  std::optional<double> decimal;
  std::optional<int> whole;
  std::string unconverted;
  friend bool operator==(const FieldValue&, const FieldValue&) = default;
};

FieldValue ReadField(const std::string& text);

struct RunInputs {
  std::string testDirectory;
  int scanLoads = 0;  // the scan table's count of stored scans at the time
  SlitSlotArray<bool> checked{};
  FieldValue zero, calStep, stepRange, o3Temperature;
  std::string oldDcf;
  bool narrowSlit0 = false, cMax = false, serdyuchenko = false, cubic = false, useCubic = false;
  // "Chkd only" where it changes the line data file: checked while a fit point's box is not.
  bool checkedOnly = false;
  friend bool operator==(const RunInputs&, const RunInputs&) = default;
};

// The inputs as the model holds them now.
RunInputs CurrentRunInputs(const Model& m);

// Whether the model holds results of a complete run and they were made from what it holds now.
bool ResultsCurrent(const Model& m);
// Whether the model holds results of a complete run that no longer match what it holds now.
bool ResultsOutOfDate(const Model& m);

// What changed between the inputs of the last run and the model's present ones, in the words
// of the window ("the checks", "ZERO", ...), in a fixed order; empty when nothing did.
std::vector<std::string> ChangesSinceRun(const Model& m);

}  // namespace gc
