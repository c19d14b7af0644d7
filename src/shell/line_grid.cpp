/*
 * Toggles and sets the line grid's boxes and runs Clear. A change of a box's state runs its click
 * handler, which moves the file list's selection to the file named in the cell, matched ignoring
 * case; Clear unchecks every box through the same path.
 */
#include "shell/line_grid.h"

#include <algorithm>

#include "shell/text_match.h"

namespace gc {

void DummyCheckBoxClick(Model& m, int slit, int slot) {
  FileList& files = m.controls.Files;
  const std::string& name = m.fileNames[slit][slot];
  // Cleared first, so an empty cell or a name the list does not hold ends with no selection.
  files.selected = -1;
  if (name.empty()) return;
  for (std::size_t i = 0; i < files.names.size(); ++i) {
    if (EqualIgnoringCase(files.names[i], name)) {
      files.selected = static_cast<int>(i);
      return;
    }
  }
}

void SetGridChecked(Model& m, int slit, int slot, bool checked) {
  CheckBox& box = GridBox(m, slit, slot);
  // No change, no handler: an already unchecked box leaves the selection as it is.
  if (box.checked == checked) return;
  box.checked = checked;
  DummyCheckBoxClick(m, slit, slot);
}

void GridBoxClick(Model& m, int slit, int slot) {
  SetGridChecked(m, slit, slot, !GridBox(m, slit, slot).checked);
}

void ClearClick(Model& m) {
  m.controls.Absorp.lines.clear();
  m.absorption.reset();
  m.controls.Uncertainty.lines.clear();
  EmptyScanTable(m.scanTable);
  m.controls.Save.enabled = false;
  m.oldDcfLoaded = false;
  m.lineCount = 0;
  m.testDirectory.clear();
  m.headerSource = HeaderSource::None;
  m.replacedScans.clear();
  m.runInputs.reset();
  for (int slit = 0; slit < kSlitCount; ++slit) {
    m.controls.SlitMemos[slit].lines.clear();
    for (int slot = 1; slot <= kUsedSlots; ++slot) {
      m.controls.SlotLabels[slot].text = kEmptySlotLabel;
      SetGridChecked(m, slit, slot, false);
      GridBox(m, slit, slot).colour = BoxColour::Face;
      m.fitPoints.slot[slit][slot] = 0;
    }
  }
}

}  // namespace gc
