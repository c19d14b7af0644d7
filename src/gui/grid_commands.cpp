/*
 * Saves and restores snapshots of the grid's checks and colours, the "MK O3" stage and caption,
 * and the file list's selection. GridHistory stacks such snapshots and Undo pops the latest.
 * CheckAllLines ticks every usable scan cell and resets the mark stage.
 */
#include "gui/grid_commands.h"

#include "shell/line_grid.h"

namespace gc {

GridState TakeGridState(const Model& m) {
  return {m.controls.LineGrid, m.ozoneMarkState, m.controls.btnMarkForOzone.caption,
          m.controls.Files.selected};
}

void RestoreGridState(Model& m, const GridState& state) {
  m.controls.LineGrid = state.grid;
  m.ozoneMarkState = state.ozoneMarkState;
  m.controls.btnMarkForOzone.caption = state.ozoneCaption;
  m.controls.Files.selected = state.selected;
}

void GridHistory::Push(const Model& m) {
  // When full, the oldest snapshot at the front goes first, so after 150 pushes only the last 100
  // remain.
  if (states_.size() == kDepth) states_.erase(states_.begin());
  states_.push_back(TakeGridState(m));
}

bool GridHistory::Undo(Model& m) {
  if (states_.empty()) return false;
  RestoreGridState(m, states_.back());
  states_.pop_back();
  return true;
}

void CheckAllLines(Model& m) {
  const int selected = m.controls.Files.selected;
  for (int slit = 0; slit < kSlitCount; ++slit) {
    // Slots count from 1; index 0 of each column is never visited.
    for (int slot = 1; slot <= kUsedSlots; ++slot) {
      const LineScan& scan = m.scanTable.at(slit, slot);
      // The load keeps a scan whose line could not be fitted, or is implausibly wide, unchecked.
      const bool usable = scan.InUse() && scan.width >= 0 && scan.width <= 300;
      if (usable) SetGridChecked(m, slit, slot, true);
    }
  }
  // Puts back the selection read before the loop, so checking cells leaves the file list's choice
  // as it was.
  m.controls.Files.selected = selected;
  m.ozoneMarkState = 0;
  m.controls.btnMarkForOzone.caption = Controls{}.btnMarkForOzone.caption;
}

}  // namespace gc
