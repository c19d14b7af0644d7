#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "shell/model.h"

// The blocks that the batch command prints on standard output.
namespace gc {

// What became of one file of the test directory.
struct LoadedFile {
  std::string name;
  bool stored = false;
  int slit = -1;
  int slot = -1;
  std::string why;  // the warning when it was not stored
};

void PrintFilesBlock(std::ostream& out, const std::vector<LoadedFile>& files);
// One line per used slot: the label, then per slit "x" checked, "-" stored but unchecked, "."
// empty, followed by "R" when the box is red.
void PrintGridBlock(std::ostream& out, const Model& m);
void PrintMemoBlock(std::ostream& out, const std::string& heading, const Memo& memo);

}  // namespace gc
