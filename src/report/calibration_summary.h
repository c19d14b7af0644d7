#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "report/operational_constants.h"
#include "shell/model.h"
#include "uncertainty/calibration_uncertainty.h"

// What a calibration report states about one processed dispersion test, gathered from the model
// as plain values: the settings, the absorption line, every stored line of every slit with its
// residual, the candidate cal steps and the comparison with an old constants file. The report's
// pages draw these; nothing here draws.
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
};

// The absorption summary at ZERO + CalStep, per slit and summed.
struct AbsorptionTable {
  // The fields of the Abs. line exactly as the memo shows them: six wavelengths, then the ozone
  // sum, the SO2 sum and the ozone-in-SO2 sum.
  std::array<std::string, kSlitCount> wavelength;
  std::string ozoneSum, so2Sum, ozoneInSo2Sum;
  // Per slit at the same step: line width (Angstrom) and the ozone and SO2 absorption
  // coefficients (1/cm) as the report prints them.
  SlitValues resolution{}, ozoneAbsorption{}, so2Absorption{};
};

// A slit's new wavelength at ZERO + CalStep against the old constants' at the same step.
struct SlitComparison {
  double newWavelength = 0;
  double oldWavelength = 0;
  double difference = 0;       // new - old, Angstrom
  double differenceSteps = 0;  // the same in steps of the new dispersion
};

struct CalibrationSummary {
  std::string instrument;
  std::string directory;
  std::string scanDays;  // e.g. "106, 108 of 2019"
  std::string zero, calStep;
  bool cubic = false;
  std::string crossSections;  // table and temperature
  int measurementStep = 0;    // ZERO + CalStep with the step correction
  int stepCorrection = 0;     // added to a line's centre to give the step the fit uses

  // How certain the run's calibration is; none without a processing run.
  std::optional<CalibrationUncertainty> uncertainty;
  // Slits whose fit this run skipped (fewer than three lines in the quadratic mode).
  std::vector<int> skippedSlits;
  // The absorption summary; none when the run did not reach it (a skipped slit, no run).
  std::optional<AbsorptionTable> absorption;
  std::array<std::vector<ReportLine>, kSlitCount> lines;
  std::vector<OperationalFigures> candidates;  // empty without a complete run

  std::string oldFile;  // the old constants file, empty when none is loaded
  std::optional<std::array<SlitComparison, kSlitCount>> comparison;
};

// Gathers the summary of the model's last processing run. A text of the window that does not
// convert (ZERO, CalStep, StepRange, O3T) raises its ConversionError.
CalibrationSummary SummariseCalibration(const Model& m);

// The days of the stored scans, read from their names: "106, 108 of 2019". Names that carry no
// day give nothing.
std::string ScanDays(const Model& m);

// The new constants as a dispersion-constants file would carry them: the economised quadratic of
// a cubic run, the quadratic otherwise.
DispersionConstants NewConstants(const Model& m);

}  // namespace gc
