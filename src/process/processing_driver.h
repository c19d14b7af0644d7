#pragma once

#include <vector>

#include "fit/grating_model.h"
#include "shell/model.h"
#include "shell/operator.h"

// The Process button and its companions: turns the loaded and selected scans into the dispersion
// and line width of every slit and appends the absorption summary.
namespace gc {

// One row per selected scan, slit 0 to 5 and within a slit slot 1 to 20. A cell whose scan was
// emptied has its box unchecked on the way (its click handler runs) and takes part in nothing.
// Every selected cell is listed, up to all 20 x 6.
std::vector<LineRow> BuildLineList(Model& m);

// Process: the quadratic mode (NewDsp unchecked) fits each slit by itself; the cubic mode fits
// all slits jointly through the grating model, shows the slits' offset corrections in the Fit
// memo and derives each slit's quadratic. Both then compute every selected scan's resolution,
// fit the line widths, enable Save when at least one slit was fitted and, when no slit 1 to 5 was
// skipped, append the absorption summary. The run first empties the slit memos, the Fit memo and
// the residual charts and disables Save, so that an error, which stops the run where it happens,
// leaves empty what the run did not reach.
void ProcessClick(Model& m, Operator& op);

// The change handlers of the CalStep and ZERO fields: the text turns green. Nothing is refitted;
// a new value takes effect at the next run.
void CalStepChange(Model& m);
void ZEROChange(Model& m);

// The menu item "Use cubic polinomial": toggles its check mark and sets how many dispersion terms
// later evaluations sum (4 checked, 3 not). It does not choose the processing mode.
void UseCubicClick(Model& m);

}  // namespace gc
