#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "report/operational_constants.h"
#include "shell/chart.h"
#include "shell/model.h"
#include "uncertainty/calibration_uncertainty.h"

// What a calibration report states about one processed dispersion test, gathered from the model
// as plain values: the settings, the absorption line, every stored line of every slit with its
// residual and scan, the candidate cal steps, the comparison with an old calibration, what the run
// said besides, and the data of every chart. The report's pages lay these out; nothing here draws.
namespace gc {

// One stored scan of a slit, as the line table of the report lists it.
struct ReportLine {
  int slot = 0;
  std::string file;
  double wavelength = 0;  // nominal wavelength of the lamp line, Angstrom
  double centre = 0;      // line centre, steps
  // Nominal minus fitted wavelength at the centre (shifted by the step correction); none when
  // the slit has no fit of this run.
  std::optional<double> residual;
  // Line width in Angstrom; only lines that took part in the run have one.
  std::optional<double> resolution;
  bool checked = false;
  bool red = false;
  // The scan as the window's scan chart shows it, titled with its file, slit and line and
  // without a legend, for a small chart on paper.
  Chart scan;
};

// The absorption summary at ZERO + CalStep, per slit; the sums and their uncertainties are the
// uncertainty figures' (`CalibrationUncertainty::ozone`, `so2`, `ozoneInSo2`).
struct AbsorptionTable {
  // The Abs. line exactly as the memo shows it, its figures truncated to their last digit.
  std::string line;
  // Per slit at the step, unrounded: the fit's wavelength and line width (Angstrom) and the ozone
  // and SO2 absorption coefficients (decadic, per atmosphere-centimetre).
  SlitValues wavelength{}, resolution{}, ozoneAbsorption{}, so2Absorption{};
};

// How each slit's fit went: the lines stored, used (checked and fitted) and marked red, and the
// root mean square of the used lines' residuals.
struct SlitFitFacts {
  int stored = 0, used = 0, red = 0;
  std::optional<double> rms;  // none when no line was used
  bool skipped = false;
};

// A stored line the operator left unchecked: the fit did not use it.
struct UncheckedLine {
  int slit = 0;
  int slot = 0;
  std::string file;
  double wavelength = 0;
  bool red = false;
};

// The new calibration as the save writes it. In the cubic mode the cubic file holds the joint
// fit's cubic, which every figure at the ozone step comes from, and the constants file its
// economised quadratic over steps 0 to 10000; in the quadratic mode both are the one quadratic.
struct NewCalibration {
  // The cubic fit (the cubic file); cubic runs only.
  std::optional<std::array<std::array<double, 4>, kSlitCount>> cubic;
  std::array<std::array<double, 3>, kSlitCount> constants{};  // the constants file's quadratic
  std::array<double, kSlitCount> fitWavelength{};             // the fit's, at the ozone step
  std::array<double, kSlitCount> constantsWavelength{};       // the constants file's, same step
  // The cubic fit's slit-offset corrections times 100, as the Fit memo shows them.
  std::vector<std::string> offsetCorrections;
};

// A slit's new wavelength at ZERO + CalStep against the old calibration's at the same step, in
// the representations the comparison took.
struct SlitComparison {
  double newWavelength = 0;
  double oldWavelength = 0;
  double difference = 0;            // new - old, Angstrom
  double differenceSteps = 0;       // the same in steps of the new dispersion at that step
  std::optional<double> combinedU;  // of the difference: both sides and the file's rounding
  std::optional<double> z;
};

// The comparison chart: per slit, new - old in steps of the new dispersion against the new
// wavelength, over the steps the slit's lines cover and the ozone step, from the same two
// representations as the table; the table's own figure at the ozone step.
struct ComparisonCurve {
  std::vector<std::pair<double, double>> points;  // (new wavelength, new - old in steps)
  double stepWavelength = 0, stepDifference = 0;  // at the ozone step: the table's figures
};

struct ComparisonSummary {
  OldConstantsComparison figures;  // as the uncertainty figures judge it
  std::array<SlitComparison, kSlitCount> slits;
  std::array<ComparisonCurve, kSlitCount> curves;
  // The curves as a chart: a line per slit and the table's figures at the ozone step as points.
  Chart chart;
  std::string chiSquare;  // "chi-square 12.3 with 6 degrees of freedom, p < 0.001"
};

// A scan file a load did not store, and why.
struct RefusedScan {
  std::string file;
  std::string reason;
};

// What a run said besides its figures, which the model does not keep: the scan files its loads
// refused and the warnings it gave. A batch run hands them to the report; the window has none.
struct RunNotes {
  std::vector<RefusedScan> refusedScans;
  std::vector<std::string> warnings;
};

struct CalibrationSummary {
  std::string instrument;
  std::string directory;
  std::string scanDays;  // e.g. "106, 108 of 2019"
  // The scans' temperatures as their trailers give them ("20 to 24 C"); empty when none do.
  std::string scanTemperatures;
  // Where ZERO and CalStep came from: "from the header file", "from the scans' trailers" or "no
  // header values: defaults or typed".
  std::string headerSource;
  std::string zero, calStep;
  bool cubic = false;
  std::string crossSections;  // table and temperature
  int measurementStep = 0;    // ZERO + CalStep with the step correction
  int presentCalStep = 0;     // CalStep as a whole step, the candidate marked as the present one
  int stepCorrection = 0;     // added to a line's centre to give the step the fit uses

  // How certain the run's calibration is; none without a processing run.
  std::optional<CalibrationUncertainty> uncertainty;
  // "Quality: ..." as the uncertainty block says it; empty without a processing run.
  std::string quality;
  // Slits whose fit this run skipped (fewer than three lines in the quadratic mode).
  std::vector<int> skippedSlits;
  std::array<SlitFitFacts, kSlitCount> fit;
  // The four residual charts as the window draws them, titled for paper: against the slit, the
  // line slot, the step and the wavelength.
  std::array<Chart, 4> residualCharts;
  // The new calibration; none when the run did not fit every slit.
  std::optional<NewCalibration> calibration;
  // The absorption summary; none when the run did not reach it (a skipped slit, no run).
  std::optional<AbsorptionTable> absorption;
  std::array<std::vector<ReportLine>, kSlitCount> lines;
  std::vector<UncheckedLine> uncheckedLines;
  std::vector<OperationalFigures> candidates;  // empty without a complete run
  // The ozone sum against the cal step over the candidates, the present cal step in red; no
  // series without candidates.
  Chart candidateChart;

  // What the new calibration was compared with: "Old constants" (a constants or cubic file) or
  // "Old test" (a test processed alike), and the file or folder; empty labels when none.
  std::string oldKind, oldSource;
  // The comparison; none without an old calibration or a complete run.
  std::optional<ComparisonSummary> comparison;

  // The run's refused scans and warnings, when whoever ran it kept them.
  std::optional<RunNotes> notes;
};

// Gathers the summary of the model's last processing run, with the run's notes when given. A
// text of the window that does not convert (ZERO, CalStep, StepRange, O3T) raises its
// conversion error.
CalibrationSummary SummariseCalibration(const Model& m, const RunNotes* notes = nullptr);

// The days of the stored scans, read from their names: "106, 108 of 2019". Names that carry no
// day give nothing.
std::string ScanDays(const Model& m);

// The new constants as a dispersion-constants file would carry them: the economised quadratic of
// a cubic run, the quadratic otherwise.
DispersionConstants NewConstants(const Model& m);

}  // namespace gc
