#pragma once

#include "shell/model.h"
#include "shell/operator.h"

// The per-slit fits: each slit's wavelength against the step (a quadratic, or the residuals of
// the joint cubic) and each slit's line width against the step (a straight line), with the
// memos, red marks and residual charts they produce.
namespace gc {

enum class FitMode { Quadratic, JointCubic, Resolution };

// Fits every slit from its checked grid cells in the given mode. In the wavelength modes it
// rewrites the slit memos, the fit points and the four residual charts; in the Resolution mode
// it appends two lines to each fitted slit's memo. Too few lines in the quadratic mode skip the
// slit with a warning (and mark the run incomplete for slits 1 to 5). A matrix that cannot be
// decomposed raises a matrix error; a CalStep text that is not a whole number a conversion error.
void FitSlitPolynomials(Model& m, Operator& op, FitMode mode);

}  // namespace gc
