/*
 * Measures how well predicted uncertainties match actual errors over many seeds. For each seed, a
 * simulated test is written into its own directory under the work directory and processed through
 * a fresh model. The model uses an operator that needs no one at the screen. Its uncertainty
 * figures are accumulated against the simulator's true wavelengths and ozone sum. A test whose
 * truth step differs from the evaluated step, or that lacks any u, counts as unavailable; an
 * exception counts as failed. The sums are finally reduced to root mean squares, means and sample
 * deviations.
 */
#include "uncertainty/uncertainty_validation.h"

#include <cmath>
#include <exception>
#include <filesystem>
#include <memory>

#include "absorption/slit_function.h"
#include "absorption/weights.h"
#include "fit/simulator_profiles.h"
#include "process/processing_driver.h"
#include "scan/file_browser.h"
#include "shell/model.h"
#include "uncertainty/calibration_uncertainty.h"

namespace gc {

namespace {

// Nobody at the screen: warnings are noted and step warnings answered OK.
class SilentOperator : public Operator {
 public:
  void Warning(const std::string&) override { ++warnings; }
  StepAnswer StepWarning(const std::string&) override { return StepAnswer::Ok; }
  // Any file dialog returns none, as if cancelled.
  std::optional<std::string> ChooseSaveFile(const FileDialogSettings&) override { return {}; }
  std::optional<std::string> ChooseOpenFile(const FileDialogSettings&) override { return {}; }
  int warnings = 0;
};

// Keeps a running count, sum and sum of squares; with no values, every figure it returns is 0.
struct Sums {
  int n = 0;
  double sum = 0, squares = 0;
  void Add(double v) {
    ++n;
    sum += v;
    squares += v * v;
  }
  double Mean() const { return n ? sum / n : 0; }
  double Rms() const { return n ? std::sqrt(squares / n) : 0; }
  double Deviation() const {
    // Computes the sample deviation (Σv² − (Σv)²/n)/(n−1), clamped at 0 against rounding. For
    // example, 1, 2, 3 give (14 − 12)/2 = 1. Fewer than two values give 0.
    return n > 1 ? std::sqrt(std::max(0.0, (squares - sum * sum / n) / (n - 1))) : 0;
  }
};

// The ozone sum that the true slit wavelengths and the true line width give, with the cross-
// sections of the window's defaults.
double TrueOzoneSum(const std::array<double, kSlitCount>& wavelengths) {
  double sum = 0;
  for (int k = 0; k < kSlitCount; ++k)
    sum += -OzoneAbsorption(wavelengths[k], kSimulatedLineBase / 2.0, OzoneSettings{}) *
           OzoneWeights[k];
  return sum;
}

}  // namespace

ValidationFigures ValidateUncertainty(const ValidationSettings& settings) {
  namespace fs = std::filesystem;
  ValidationFigures figures;
  std::array<Sums, kSlitCount> predicted, error;
  Sums ozonePredicted, ozone, ozoneError, dof;

  for (int k = 0; k < settings.seeds; ++k) {
    SimulationSettings simulation;
    simulation.seed = settings.firstSeed + k;
    simulation.noise = settings.noise;
    simulation.lines = settings.lines;
    simulation.lineWavelengthError = settings.lineWavelengthError;
    simulation.scanAsymmetry = settings.scanAsymmetry;
    if (settings.realistic) ApplyRealisticProfile(simulation, simulation.seed);
    const fs::path dir = fs::path(settings.workDirectory) / ("seed" + std::to_string(k));
    // The directory is cleared before writing and again after each test, including failed ones,
    // since the catch lets control reach the second removal.
    fs::remove_all(dir);
    try {
      const Simulation sim = WriteSimulatedTest(dir.string(), simulation);
      // A new model per seed keeps state from carrying between tests.
      auto model = std::make_unique<Model>();
      Model& m = *model;
      SilentOperator op;
      ChangeDirectory(m, dir.string());
      LoadListedFiles(m, op);
      m.controls.NewDsp.checked = settings.cubic;
      ProcessClick(m, op);
      const CalibrationUncertainty u = ComputeCalibrationUncertainty(m);
      // Entry 4 of the simulator's list is the ZERO + CalStep step. `at` throws if that entry is
      // missing, which counts the test as failed.
      const auto& truth = sim.slitWavelengths.at(4);  // ZERO + CalStep
      // The truth must lie at the step the uncertainty was evaluated at; otherwise the errors
      // would compare different steps.
      bool complete = u.ozone.u.has_value() && truth.first == u.step;
      for (const SlitUncertainty& s : u.slits) complete = complete && s.u.has_value();
      if (!complete) {
        ++figures.unavailable;
      } else {
        ++figures.runs;
        for (int s = 0; s < kSlitCount; ++s) {
          predicted[s].Add(*u.slits[s].u);
          error[s].Add(u.slits[s].wavelength - truth.second[s]);
        }
        ozonePredicted.Add(*u.ozone.u);
        // The sum the stated u belongs to: corrected for the widths' widening by noise.
        const double sum = u.ozone.corrected.value_or(u.ozone.value);
        ozone.Add(sum);
        ozoneError.Add(sum - TrueOzoneSum(truth.second));
        dof.Add(u.slits[3].dof);
      }
    } catch (const std::exception&) {
      ++figures.failed;
    }
    fs::remove_all(dir);
  }

  for (int s = 0; s < kSlitCount; ++s) {
    figures.predicted[s] = predicted[s].Rms();
    figures.error[s] = error[s].Rms();
    figures.bias[s] = error[s].Mean();
    figures.scatter[s] = error[s].Deviation();
  }
  figures.ozonePredicted = ozonePredicted.Rms();
  figures.ozoneScatter = ozone.Deviation();
  figures.ozoneMean = ozone.Mean();
  figures.ozoneError = ozoneError.Rms();
  figures.ozoneBias = ozoneError.Mean();
  figures.meanDof = dof.Mean();
  return figures;
}

}  // namespace gc
