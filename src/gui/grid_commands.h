#pragma once

#include <string>
#include <vector>

#include "shell/model.h"

// Window commands on the line grid that the batch command does not have: taking back the last
// change of the checks, and checking every usable line again.
namespace gc {

// The checks and colours of the grid, the "MK O3" stage and the file list's selection.
struct GridState {
  SlitSlotArray<CheckBox> grid;
  int ozoneMarkState = 0;
  std::string ozoneCaption;
  int selected = -1;
};

GridState TakeGridState(const Model& m);
void RestoreGridState(Model& m, const GridState& state);

// The states before the last changes, most recent last; at most `kDepth` are kept.
class GridHistory {
 public:
  static constexpr std::size_t kDepth = 100;
  void Push(const Model& m);
  // Puts the grid back as it was before the last change; false when there is none.
  bool Undo(Model& m);
  void Clear() { states_.clear(); }
  bool Empty() const { return states_.empty(); }

 private:
  std::vector<GridState> states_;
};

// "Check all": checks every cell that holds a usable scan (one the load did not reject) and
// resets "MK O3" to its first stage. The file list's selection stays.
void CheckAllLines(Model& m);

}  // namespace gc
