#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/chart.h"
#include "shell/controls.h"
#include "shell/operator.h"
#include "shell/run_inputs.h"
#include "shell/scan_table.h"

// The one program-wide model: the scans, the shared state, the fitted polynomials, the
// dispersion-constants holders and the window's controls. The program has exactly one; tests make
// as many as they like.
namespace gc {

inline constexpr int kGridCellSize = 15;

// The steps of the micrometer: ZERO, the cal step and every scanned step lie within them.
inline constexpr int kMinStep = 0, kMaxStep = 9999;

// The window's controls, named as in the window's design, with their design values.
struct Controls {
  // Instrument settings along the top.
  Edit ZERO{"2669", true, true, FontColour::Red, {}};
  Edit CalStep{"138", true, true, FontColour::Red, {}};
  Edit InstN{"---", false, true, FontColour::Green, {}};
  Edit StepRange{"4", true, true, FontColour::Normal, {}};
  UpDown UpDown2{4, 4, 50};
  CheckBox Hg{"Narrow slit 0", false, true, false};
  CheckBox cMax{"cMax", false, true, false};
  RadioButton BassNPaur{"Bass and Paur", true};
  RadioButton bnSerdyuchenko{"bnSerdyuchenko", false};
  Edit O3T{"-45.0", true, true, FontColour::Normal, "O3 T Celsius"};

  // File browser on the left.
  FilterList FilterComboBox1{{{"Scan files (w*.*)", "w*.*"}, {"All files (*.*)", "*.*"}}, 0};
  FileList Files;
  CheckBox OneDay{"Show day"};
  Edit JD{"", false};
  Edit ScanLength{"62", true, false};
  UpDown UpDown1{62, 0, 1000};
  CheckBox cMan{"cMan", false, true, false};

  // Charts in the middle.
  PageControl PageControl2{
      {"Scan", "Fit vs. slits", "Fit vs. lines", "Fit vs. steps", "Fit vs. wl.", "DCF diff"}, 0};
  Chart Graph;
  Chart Chart1, Chart2, Chart3, Chart4, Chart5;
  CheckBox showSlit0{"slit0"};
  CheckBox extended{"extended"};

  // Grid panel and command buttons on the right.
  Label Label1{" 0    1   2   3   4   5"};
  CheckBox SaveChecked{"Chkd only", false,           true,
                       true,        BoxColour::Face, "Save checked only to .dat file"};
  SlitSlotArray<CheckBox> LineGrid;              // slots 1..20 exist
  std::array<Label, kUsedSlots + 1> SlotLabels;  // 1..20
  Button Process{"Process"};
  CheckBox UseCubic{"Use cubic polinomial"};  // checkable item of the pop-up menu `Cubic`
  Button Clear{"Clear"};
  Button Save{"Save", false};

  // Result pages and the DCF row along the bottom.
  PageControl PageControl1{
      {"Slit 0", "Slit 1", "Slit 2", "Slit 3", "Slit 4", "Slit 5", "Abs.", "Unc.", "Fit"}, 0};
  std::array<Memo, kSlitCount> SlitMemos;  // the memos Slit0 to Slit5
  Memo Absorp;
  Memo Fit;
  Memo Uncertainty;  // the "Unc." page: how certain the last run's calibration is
  CheckBox SaveDCF{"Save new coeff.",
                   false,
                   true,
                   true,
                   BoxColour::Face,
                   "Check if you want the new coefficients to be saved in a file. NOTE: The DCF "
                   "file is saved only when SAVE button is clicked."};
  Button Button2{"to", false, "Click to choose a file to save the new coefficients into."};
  Edit DCFname{"", false};
  Label Label20{"Compare new DCF "};
  Button Button1{"to", true, "Click to choose an 'old' DCF file to compare to."};
  Edit OldDCFname;
  CheckBox NewDsp{"Cubic"};
  Button btnMarkForOzone{"MK O3"};
};

// The figures of the absorption summary at full precision: the six slit wavelengths at the ozone
// measurement step in Angstrom, and the ozone coefficient in the ozone weighting (A), the SO2
// coefficient in the SO2 weighting (B) and the ozone coefficient in the SO2 weighting (C).
// A sum that needs the coefficient of a slit beyond its cross-section table is not computed:
// not a number, never 0, and marked in `notComputed`; `gaps` then names each such slit and
// table, in the order of the slits.
struct AbsorptionFigures {
  std::array<double, kSlitCount> wavelengths{};
  double ozone = 0;                   // A
  double so2 = 0;                     // B
  double ozoneInSo2 = 0;              // C
  std::array<bool, 3> notComputed{};  // A, B, C
  std::vector<std::string> gaps;
};

// Where the ZERO and cal step of the test in hand come from: the header file beside its scans,
// the trailers of its scans when it has no header file, or neither (the window's values stand).
enum class HeaderSource { None, HeaderFile, ScanTrailers };

// A scan that took the cell of an earlier one of the same line and slit (a repeat scan).
struct ReplacedScan {
  int slit = 0, slot = 0;
  std::string earlier, later;  // the files' names
};

struct Model {
  Model();

  // Scans and the state shared by loading, fitting and reporting.
  ScanTable scanTable;
  SlitSlotArray<std::string> fileNames;
  // The folder the stored scans were loaded from (a test belongs to one folder), empty while
  // no scan is stored; and how many scans were stored since the program started, so that a
  // run's results can tell that the scans changed under them.
  std::string testDirectory;
  int scanLoads = 0;
  std::string instrumentNumber;
  std::string previousExtension = "000";
  int scanCalStep = 138;
  // The header file last reported missing or unreadable, so that a load reports it once.
  std::string headerReported;
  // Where the test's ZERO and cal step came from, as the last load found it.
  HeaderSource headerSource = HeaderSource::None;
  // The repeat scans of the test in hand, in the order they were loaded.
  std::vector<ReplacedScan> replacedScans;
  // The header file last read, as it was then: a load of a whole test reads it for every scan,
  // and takes it from here while the file on the disk is the same one, unchanged since.
  struct HeaderFile {
    std::string path;
    std::uint64_t device = 0, inode = 0;
    std::chrono::system_clock::time_point modified;
    std::string text;
  } headerFile;
  int lineCount = 0;
  int currentSlot = -1;
  int currentSlit = -1;
  double manualCentre = 0;
  FitPoints fitPoints;

  // Fitting.
  SlitPolynomials polynomials;
  bool fitIncomplete = false;
  std::array<double, kSlitCount> offsetCorrections{};
  // Cubic setting (NewDsp) of the last processing run; -1 before the first run.
  int processedCubic = -1;
  // The slits the last processing run fitted; a slit it did not fit has no figures and no
  // constants of this test (its polynomials are zero).
  std::array<bool, kSlitCount> fittedSlits{};
  // What the last complete processing run was made from; none before it and after a run that
  // stopped.
  std::optional<RunInputs> runInputs;
  // The figures of the Abs. line that the last processing run appended, as numbers; none when
  // that run appended none or the memo was cleared since.
  std::optional<AbsorptionFigures> absorption;

  // Dispersion-constants holders.
  DispersionConstants oldDcf;
  bool oldDcfLoaded = false;
  DispersionConstants dcf1, dcf2;
  std::string dcf1Name, dcf2Name;
  // The file dialogs of the old constants file, of the comparison files and of the comparison
  // chart's export. Each keeps its own directory, file name and type between uses.
  FileDialogSettings openOldDcf{"Choose a dcf-file."};
  FileDialogSettings openComparisonDcf{"Choose a dcf-file."};
  FileDialogSettings saveChart{"Save the chart as a picture"};

  int ozoneMarkState = 0;

  // An old test of the same instrument processed with this test's settings and mode, whose
  // calibration the new one is compared with; none when no old test is chosen.
  std::shared_ptr<const Model> oldTest;

  Controls controls;
};

// The cal step of the `CalStep` field (a whole number; a conversion error otherwise) minus the cal
// step in force when the scans were recorded: the shift between the instrument's present step
// scale and that of the scans.
int StepCorrection(const Model& m);

// The test's folder: the one its scans came from, or the browser's while no scan is stored.
inline const std::string& TestDirectory(const Model& m) {
  return m.testDirectory.empty() ? m.controls.Files.directory : m.testDirectory;
}

// Grid box of (slit, slot) and the text of its slot label.
inline CheckBox& GridBox(Model& m, int slit, int slot) {
  return m.controls.LineGrid[slit][slot];
}

}  // namespace gc
