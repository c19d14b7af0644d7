/*
 * Plans the files of a save from the window's settings, composes every file's text in memory, and
 * only then hands the whole set to WriteFileSet. PlanFiles fixes the order: the LF report and its
 * .dat always come first, then, with SaveDCF checked, the constants file, its .cubic when NewDsp
 * is checked, and the .dwl. ComposeSave fills the texts by index and relies on that order. Every
 * refusal happens before anything is written: a stale process mode, unfitted slits, a missing
 * name, clashing or directory paths, or non-finite figures. The other handlers guard the compared
 * old file, remove a stale .cubic after a quadratic save and set up the name dialog.
 */
#include "report/save_command.h"

#include "report/run_record.h"

#include <filesystem>
#include <iostream>

#include "platform/paths.h"
#include "report/dcf_files.h"
#include "report/dispersion_report.h"
#include "report/operational_constants.h"
#include "report/save_settings.h"
#include "report/umkehr_constants.h"
#include "shell/finite_figures.h"
#include "shell/text_file.h"

namespace gc {

// The search for "dcf" starts after the last slash, so a "dcf" in the directory part is left
// alone. For example, "data/dcf123.045" gives "data/lf123.045", and "data/abc.045" gives
// "data/lfabc.045". An empty name gives "lf".
std::string LfFileName(const std::string& dcfName) {
  const std::size_t slash = dcfName.find_last_of('/');
  const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t p = dcfName.find("dcf", start);
  if (p == std::string::npos) return dcfName.substr(0, start) + "lf" + dcfName.substr(start);
  return dcfName.substr(0, p) + "lf" + dcfName.substr(p + 3);
}

namespace {

struct OutputFile {
  std::string path;
  std::string text;
  bool dispersionConstants = false;  // one of the files named by DCFname
};

// The files of a save and what goes into them, in the order they are written.
std::vector<OutputFile> PlanFiles(const Model& m) {
  const Controls& c = m.controls;
  const std::string& dcf = c.DCFname.text;
  const std::string lf = LfFileName(dcf);
  // The LF report and the line data file are planned even without SaveDCF, so they are always
  // files 0 and 1.
  std::vector<OutputFile> files{{lf, ""}, {lf + ".dat", ""}};
  if (c.SaveDCF.checked) {
    // A cubic save writes both the constants file and its .cubic. ComposeSave's indexes 2, 3 and 4
    // depend on exactly this order.
    if (c.NewDsp.checked) {
      files.push_back({dcf, "", true});
      files.push_back({dcf + ".cubic", "", true});
    } else {
      files.push_back({dcf, "", true});
    }
    files.push_back({dcf + ".dwl", "", true});
  }
  return files;
}

// The LF report; unchecks the grid boxes of empty cells on the way, as the line data file is
// made.
void ComposeReports(Model& m, const SaveSettings& settings, const UmkehrPositions& positions,
                    std::string& lf, std::string& dat) {
  lf = LfTitle();
  dat = LineDataFile(m, settings);
  for (int s = 0; s < kSlitCount; ++s) lf += SlitSection(m, s);
  lf += FixedWeightsLines();
  for (int d : CandidateCalSteps(settings))
    lf += FormatOperationalBlock(ComputeOperationalBlock(m, settings, d));
  const UmkehrConstants umkehr = ComputeUmkehrConstants(m, settings, positions);
  lf += FormatUmkehrGroups(umkehr);
  lf += FormatUmkehrSetup(umkehr, settings);
  lf += ClosingNote(settings);
}

// The hint to choose another DCF name is added only for files named from DCFname, because renaming
// is the remedy only for those.
std::string CannotCreate(const OutputFile& file, const std::string& why) {
  std::string text = why + "\nNothing was saved.";
  if (file.dispersionConstants) text += "\n" + std::string(kChooseDcfNameFirst);
  return text;
}

// The planned file of that name; a file of the set that is not one of the save's (the batch
// record) is no dispersion-constants file.
OutputFile PlannedFile(const Model& m, const std::string& path) {
  // The plan is rebuilt from the current model. A path outside it, such as the batch record, falls
  // back to a non-dispersion file.
  for (const OutputFile& f : PlanFiles(m))
    if (f.path == path) return f;
  return {path, ""};
}

}  // namespace

std::vector<std::string> SaveFileNames(const Model& m) {
  std::vector<std::string> names;
  for (const OutputFile& f : PlanFiles(m)) names.push_back(f.path);
  return names;
}

std::string UnfittedSaveRefusal(const Model& m) {
  // A processedCubic of -1 gives no unfitted-slit refusal here; ComposeSave's mode check handles
  // that case when new coefficients are saved.
  if (m.processedCubic == -1) return {};
  const std::string unfitted = UnfittedSlits(m);
  if (unfitted.empty()) return {};
  // The pronoun follows UnfittedSlits' wording: "slits 0 and 3" takes "them", and "slit 0" takes
  // "it".
  return "This run did not fit " + unfitted +
         ": the constants file and the reports would give zeros for " +
         (unfitted.rfind("slits", 0) == 0 ? "them" : "it") +
         ", which the instrument would read.\nNothing was saved.";
}

Result<std::vector<FileContent>> ComposeSave(Model& m, std::chrono::year_month_day today,
                                             bool savePartial) {
  const Controls& c = m.controls;
  const bool saveDcf = c.SaveDCF.checked;
  const bool cubic = c.NewDsp.checked;
  // New coefficients are only what the last run fitted in the mode the Cubic box now shows.
  if (saveDcf && m.processedCubic != (cubic ? 1 : 0)) {
    // processedCubic must be 1 for a cubic save and 0 for a quadratic one, so -1 always fails
    // here.
    return Failure{kProcessAgainFirst};
  }
  if (const std::string refusal = UnfittedSaveRefusal(m); !refusal.empty() && !savePartial)
    return Failure{refusal};
  // This can raise a conversion error. It comes after the mode and unfitted-slit checks, so those
  // refusals win over a bad text.
  const SaveSettings settings = ReadSaveSettings(m);
  if (saveDcf && c.DCFname.text.empty()) {
    return Failure{kChooseDcfNameFirst};
  }

  std::vector<OutputFile> files = PlanFiles(m);
  // Each planned path is compared, as text, with every earlier one. A clash stops the save before
  // any directory check of later files.
  for (std::size_t i = 0; i < files.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      if (files[i].path == files[j].path) {
        return Failure{"Two files of the save would both be named " + files[i].path +
                       ".\nNothing was saved.\n" + kChooseDcfNameFirst};
      }
    }
    std::error_code ec;
    // With an error_code, is_directory reports false when the path cannot be examined. Such a path
    // passes here and fails later, when the set is written.
    if (std::filesystem::is_directory(platform::PathOf(files[i].path), ec)) {
      return Failure{CannotCreate(
          files[i], "Cannot create the file " + files[i].path + ": it is a directory.")};
    }
  }

  // Everything that can fail on the model is computed before a file is opened.
  const UmkehrPositions positions = ComputeUmkehrPositions(m, settings);
  // ComposeReports takes the model non-const because it unchecks the grid boxes of empty cells
  // while building the .dat text.
  ComposeReports(m, settings, positions, files[0].text, files[1].text);
  if (saveDcf) {
    // Index 2 is the constants file and index 3 is the .cubic when cubic. The .dwl then lands at
    // index 4 when cubic, or 3 otherwise.
    std::size_t next = 2;
    files[next++].text = DcfFileText(m, cubic, settings, positions.umkOffset, today);
    if (cubic) files[next++].text = CubicFileText(m, settings, positions.umkOffset, today);
    files[next].text = ResolutionFileText(m);
  }

  // A figure that is not a finite number never goes into a file the instrument reads.
  std::vector<FileContent> contents;
  for (const OutputFile& f : files) {
    // Figures are checked on the LF texts, before the CR LF conversion.
    if (const auto bad = NonFiniteFigure(f.text)) {
      return Failure{"The file " + f.path + " would hold the figure " + *bad +
                     ", which is not a finite number: the processing run went wrong.\nNothing "
                     "was saved."};
    }
    contents.push_back({f.path, WithCrLf(f.text)});
  }
  return contents;
}

Result<void> WriteSave(const Model& m, const std::vector<FileContent>& files,
                       std::ostream& standardOutput) {
  try {
    WriteFileSet(files, standardOutput);
  } catch (const Error& e) {
    // A partial-save error keeps its own message. Any other error gets "Nothing was saved." and,
    // when the failing file came from DCFname, the hint to choose another name.
    if (e.kind() == ErrorKind::PartialSave) return Failure{e.what()};
    return Failure{CannotCreate(PlannedFile(m, e.file()), e.what())};
  }
  return {};
}

bool SaveClick(Model& m, Operator& op, std::chrono::year_month_day today) {
  // The operator may save a run that did not fit every slit, knowing what it holds.
  bool savePartial = false;
  if (const std::string refusal = UnfittedSaveRefusal(m); !refusal.empty()) {
    // Only the refusal's first line is asked about, which drops its "Nothing was saved." ending.
    const std::string question = refusal.substr(0, refusal.find('\n')) +
                                 "\nSave all the same, with zeros for the slits not fitted?";
    if (!op.Confirm(question)) return false;
    savePartial = true;
  }
  const auto files = ComposeSave(m, today, savePartial);
  // A composing failure goes down the same warning path as a write failure, so the operator sees
  // exactly one warning either way.
  const Result<void> written = files ? WriteSave(m, *files, std::cout) : Failure{files.error()};
  if (!written) op.Warning(written.error());
  return written.ok();
}

bool SaveClick(Model& m, Operator& op) {
  return SaveClick(m, op, LocalToday());
}

namespace {

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  // equivalent fails when either path does not exist. The fallback then compares weakly canonical
  // forms, so a file not yet written still matches its normalized path.
  if (std::filesystem::equivalent(platform::PathOf(a), platform::PathOf(b), ec) && !ec) return true;
  const auto ca = std::filesystem::weakly_canonical(platform::PathOf(a), ec);
  if (ec) return false;
  const auto cb = std::filesystem::weakly_canonical(platform::PathOf(b), ec);
  return !ec && ca == cb;
}

}  // namespace

std::optional<std::string> OverwritesComparedFile(const Model& m) {
  const std::string& compared = m.controls.OldDCFname.text;
  if (compared.empty()) return std::nullopt;
  // The first planned name that refers to the compared file is the one reported.
  for (const std::string& name : SaveFileNames(m))
    if (SameFile(name, compared)) return name;
  return std::nullopt;
}

std::optional<std::string> RemoveStaleCubic(const Model& m) {
  const Controls& c = m.controls;
  // Only a quadratic save with a name can leave a stale .cubic behind.
  if (!c.SaveDCF.checked || c.NewDsp.checked || c.DCFname.text.empty()) return std::nullopt;
  const std::string cubic = c.DCFname.text + ".cubic";
  std::error_code ec;
  if (!std::filesystem::exists(platform::PathOf(cubic), ec)) return std::nullopt;
  if (std::filesystem::remove(platform::PathOf(cubic), ec) && !ec)
    return "Removed " + cubic +
           ": it belonged to an earlier cubic save, and the new constants "
           "file is quadratic.";
  return "Could not remove " + cubic + " (" + ec.message() +
         "): it belongs to an earlier cubic save, not to the new quadratic constants file.";
}

FileDialogSettings DcfDialogSettings(const Model& m) {
  const std::string& n = m.instrumentNumber;
  FileDialogSettings s;
  s.title = "Choose the DCF file";
  // The instrument number serves as the extension of both the suggested name and the filter, so
  // "045" gives "dcf*.045".
  s.fileName = "dcf*." + n;
  s.initialDirectory = m.controls.Files.directory;
  s.defaultExtension = n;
  s.filterDescription = "Instrument #" + n + " DCF files.";
  s.filterMask = "*." + n;
  s.confirmOverwrite = true;
  return s;
}

void Button2Click(Model& m, Operator& op) {
  if (auto chosen = op.ChooseSaveFile(DcfDialogSettings(m))) m.controls.DCFname.text = *chosen;
}

void SaveDCFClick(Model& m, Operator& op) {
  Controls& c = m.controls;
  const bool on = c.SaveDCF.checked;
  // Unchecking disables the name field and its button but keeps the name text, so checking again
  // shows it once more.
  c.DCFname.enabled = on;
  c.Button2.enabled = on;
  if (on) Button2Click(m, op);
}

}  // namespace gc
