#pragma once

#include <chrono>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "shell/model.h"
#include "shell/operator.h"
#include "shell/text_file.h"

// The Save command: the LF report and the line data file, and with "Save new coeff." checked
// the dispersion-constants file with its cubic and resolution companions; and the two handlers
// that choose the dispersion-constants file's name.
namespace gc {

// The LF report's name: the first "dcf" (exact case) of the dispersion-constants file's name,
// its last path component, replaced by "lf"; a name without "dcf" gets "lf" in front of it. The
// directory stays as it is.
std::string LfFileName(const std::string& dcfName);

// The files a save writes, in the order they are written.
std::vector<std::string> SaveFileNames(const Model& m);

// Click of Save. Every text is converted and every file's content made before any file is
// opened: a bad text stops the save with its conversion error (and a dispersion that cannot be
// inverted with its grating-model error) and nothing is written. Refuses, with a warning and
// nothing written, a save of new coefficients after the Cubic setting changed since the last
// processing run, or without a file name for them, and a save whose files cannot all be
// created, and a save whose figures are not all finite numbers. The files are written as one
// all-or-nothing set (WriteFileSet). Returns true when every file was written. `today` is the
// date written into the constants files.
bool SaveClick(Model& m, Operator& op, std::chrono::year_month_day today);
bool SaveClick(Model& m, Operator& op);

// The two halves of SaveClick, for a caller that adds files of its own to the same
// all-or-nothing set (the batch's record of the run). ComposeSave makes every file's bytes or
// refuses with the text of SaveClick's warning (also when a figure is not a finite number);
// WriteSave writes the set (see WriteFileSet) or fails with the text of SaveClick's warning.
// Neither warns: the caller tells the operator.
// A run that did not fit every slit is refused (its files would give zeros for those slits,
// which the instrument would read) unless `savePartial` says the operator means it.
Result<std::vector<FileContent>> ComposeSave(Model& m, std::chrono::year_month_day today,
                                             bool savePartial = false);
// Why a save of this processed model would be refused for its unfitted slits; empty when every
// slit was fitted.
std::string UnfittedSaveRefusal(const Model& m);
Result<void> WriteSave(const Model& m, const std::vector<FileContent>& files,
                       std::ostream& standardOutput);

// The file of the save that is the old constants file being compared against (OldDCFname), so
// that the person is asked before it is replaced; none when the save leaves it alone.
std::optional<std::string> OverwritesComparedFile(const Model& m);

// After a save of quadratic constants: a ".cubic" beside the new constants file belongs to an
// earlier cubic save and no longer to the file beside it, so it is removed. Says what it did
// (removed, or could not remove and why); nothing when there was none or the save was cubic.
std::optional<std::string> RemoveStaleCubic(const Model& m);

// The save dialog of the dispersion-constants file: "dcf*.<instrument>" in the browser's
// directory, asking before it overwrites a file.
FileDialogSettings DcfDialogSettings(const Model& m);

// Click of Button2 ("to"): choose the dispersion-constants file's name.
void Button2Click(Model& m, Operator& op);
// Click of SaveDCF ("Save new coeff."): enables the name and its button and asks for the name
// when now checked; disables both when now unchecked, keeping the name.
void SaveDCFClick(Model& m, Operator& op);

inline constexpr const char* kChooseDcfNameFirst =
    "Please choose a filename for the DCF file first.";
inline constexpr const char* kProcessAgainFirst =
    "The last Process did not get through, or the Cubic setting has changed since. Please press "
    "Process again before saving the new coefficients.";

}  // namespace gc
