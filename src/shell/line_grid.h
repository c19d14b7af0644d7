#pragma once

#include "shell/model.h"

// The grid of check boxes, one per line slot and slit, that selects the scans used by the fits,
// and the Clear command.
namespace gc {

// Checks or unchecks a grid box. When its state changes the box's click handler runs, as it
// does for the operator's own click.
void SetGridChecked(Model& m, int slit, int slot, bool checked);

// The click handler of every grid box: selects, in the file list, the file whose name the cell
// holds, without loading it. A name the list does not show leaves no selection.
void DummyCheckBoxClick(Model& m, int slit, int slot);

// The operator's click on a grid box: the box toggles, then its click handler runs.
void GridBoxClick(Model& m, int slit, int slot);

// Empties the scan table, grid, slot labels, slit memos and absorption memo; disables Save and
// forgets the old dispersion-constants file. Keeps file names, coefficients and settings.
void ClearClick(Model& m);

inline constexpr const char* kEmptySlotLabel = ":----.--";

}  // namespace gc
