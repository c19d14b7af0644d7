#pragma once

#include <functional>
#include <string>

#include "shell/error.h"
#include "shell/model.h"
#include "shell/operator.h"

// The file browser: the directory, the file list with its mask and the day filter, and loading
// the selected scan into its cell of the scan table.
namespace gc {

// Makes `directory` the browser's directory and lists its files.
void ChangeDirectory(Model& m, const std::string& directory);
// Lists again the files of the browser's directory that match the mask, ascending by name with
// letter case ignored. Keeps the selection on the same name when it is still listed.
void RefreshFileList(Model& m);
// Selects the file list entry of that name (letter case ignored); false when it is not listed.
bool SelectFile(Model& m, const std::string& name);

// Whether loading from the browser's folder starts a new test: scans are stored and they came
// from another folder (a test belongs to one folder).
bool LoadStartsNewTest(const Model& m);

// Loads the file selected in the file list: reads it, finds its line slot by wavelength and its
// slit, stores it in the scan table, marks and labels its cell and draws it. A scan that is not
// stored is refused with a warning, and the failure says why in the same words.
Result<void> FilesClick(Model& m, Operator& op);

// Loads every file of the list in the list's order, exactly as clicking each one. `loaded`, when
// given, hears after each file whether it was stored.
void LoadListedFiles(Model& m, Operator& op,
                     const std::function<void(const std::string& name, bool stored)>& loaded = {});

// The day filter: "Show day" and the day text set the file list's mask to "w??" + day + "*.*".
void OneDayClick(Model& m);
void JDChange(Model& m);
// The filter list: picking an entry sets the mask.
void FilterChange(Model& m, int entry);

}  // namespace gc
