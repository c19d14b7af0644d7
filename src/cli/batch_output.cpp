/*
 * Writes the batch command's report blocks to a stream, each opened by a "== name ==" heading and
 * followed by one line per loaded file, per used slot of the grid, or per memo line. The grid
 * block combines the model's check boxes with its scan table, so each cell shows both whether the
 * box is ticked and whether a scan is stored there.
 */
#include "cli/batch_output.h"

#include <ostream>

#include "shell/format.h"

namespace gc {

void PrintFilesBlock(std::ostream& out, const std::vector<LoadedFile>& files) {
  out << "== Files ==\n";
  for (const auto& f : files) {
    if (f.stored)
      out << Format("%-16s slit %d slot %2d\n", f.name.c_str(), f.slit, f.slot);
    else
      out << Format("%-16s not stored: %s\n", f.name.c_str(), f.why.c_str());
  }
}

void PrintGridBlock(std::ostream& out, const Model& m) {
  out << "== Grid ==\n";
  std::string head = Format("%-14s", "slot label");
  for (int slit = 0; slit < kSlitCount; ++slit) head += Format("  %d ", slit);
  while (head.back() == ' ') head.pop_back();
  out << head << '\n';
  // Slots run from 1 to lineCount inclusive, so index 0 of the label and grid arrays is never
  // printed.
  for (int slot = 1; slot <= m.lineCount; ++slot) {
    std::string line = Format("%-14s", m.controls.SlotLabels[slot].text.c_str());
    for (int slit = 0; slit < kSlitCount; ++slit) {
      const CheckBox& box = m.controls.LineGrid[slit][slot];
      // A ticked box shows 'x' even when a scan is stored behind it; '-' appears only for a stored
      // scan whose box is unticked.
      const char state = box.checked ? 'x' : (m.scanTable.at(slit, slot).InUse() ? '-' : '.');
      // Each cell takes four characters: two spaces, the state, then 'R' or a space, which is
      // trimmed from the end of the line below.
      line += Format("  %c%c", state, box.colour == BoxColour::Red ? 'R' : ' ');
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out << line << '\n';
  }
}

void PrintMemoBlock(std::ostream& out, const std::string& heading, const Memo& memo) {
  out << "== " << heading << " ==\n";
  for (const auto& line : memo.lines) out << line << '\n';
}

}  // namespace gc
