#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "fit/grating_model.h"
#include "fit/per_slit_fit.h"
#include "fit/simulator.h"
#include "fit/slit_polynomials.h"
#include "scan/file_browser.h"
#include "shell/model.h"
#include "support/test_support.h"

namespace gc {
namespace {

using test::ScriptedOperator;
using test::TempDir;

// A simulated test loaded with the real loader, clicking every listed file in turn.
struct LoadedSimulation {
  std::unique_ptr<Model> model = std::make_unique<Model>();
  ScriptedOperator op;
};

void Load(LoadedSimulation& s, const std::string& dir) {
  Model& m = *s.model;
  ChangeDirectory(m, dir);
  LoadListedFiles(m, s.op,
                  [](const std::string& name, bool stored) { EXPECT_TRUE(stored) << name; });
}

// The rows of the checked cells, slit by slit and slot by slot, as the processing run lists them.
std::vector<LineRow> CheckedRows(Model& m) {
  std::vector<LineRow> rows;
  for (int slit = 0; slit < kSlitCount; ++slit)
    for (int slot = 1; slot <= kUsedSlots; ++slot)
      if (GridBox(m, slit, slot).checked && m.scanTable.at(slit, slot).InUse())
        rows.push_back(
            {slit, slot, m.scanTable.at(slit, slot).wavelength, m.scanTable.at(slit, slot).centre});
  return rows;
}

// The largest difference between a fitted set and the true slit wavelengths around the ozone
// step.
double WorstError(const Model& m, const Simulation& sim, CoefficientSet set) {
  double worst = 0;
  for (const auto& [step, truth] : sim.slitWavelengths) {
    for (int slit = 0; slit < kSlitCount; ++slit) {
      const double e = std::fabs(WavelengthAtStep(m.polynomials, step, slit, set) - truth[slit]);
      worst = std::max(worst, e);
    }
  }
  return worst;
}

struct RoundTrip {
  double cubic, quadratic;
  std::array<double, 6> corrections;
};

RoundTrip SimulateAndFit(const SimulationSettings& settings) {
  TempDir tmp;
  const std::string dir = (tmp.path() / "sim").string();
  const Simulation sim = WriteSimulatedTest(dir, settings);
  LoadedSimulation s;
  Load(s, dir);
  EXPECT_EQ(s.op.warnings, std::vector<std::string>{});
  EXPECT_TRUE(s.op.stepWarnings.empty());
  Model& m = *s.model;

  RoundTrip r{};
  const JointFitResult fit = JointDispersionFit(CheckedRows(m), 3, 10);
  r.corrections = fit.offsetCorrections;
  StoreJointFit(m.polynomials, fit);
  m.polynomials.termCount = 4;
  r.cubic = WorstError(m, sim, CoefficientSet::Dispersion);

  FitSlitPolynomials(m, s.op, FitMode::Quadratic);
  EXPECT_TRUE(s.op.warnings.empty());
  r.quadratic = WorstError(m, sim, CoefficientSet::Dispersion);
  return r;
}

TEST(SimulatorRoundTrip, NoiselessTestIsRecoveredByBothFits) {
  for (LineSet lines : {LineSet::All, LineSet::Ozone, LineSet::Few}) {
    SCOPED_TRACE(LineSetName(lines));
    SimulationSettings settings;
    settings.noise = 0;
    settings.lines = lines;
    const RoundTrip r = SimulateAndFit(settings);
    EXPECT_LT(r.cubic, 0.001);
    EXPECT_LT(r.quadratic, 0.05);
    // Slit 0 is held while the others converge, so the corrections come back as simulated.
    for (int k = 0; k < kSlitCount; ++k)
      EXPECT_NEAR(r.corrections[k], settings.offsets[k], 1e-4) << "slit " << k;
  }
}

TEST(SimulatorRoundTrip, CorrectionsComeBackUpToACommonShift) {
  SimulationSettings settings;
  settings.noise = 0;
  settings.offsets = {0.01, 0.03, -0.005, 0.02, -0.01, 0.04};
  const RoundTrip r = SimulateAndFit(settings);
  EXPECT_NEAR(r.corrections[0], 0.0, 1e-4);
  for (int k = 1; k < kSlitCount; ++k)
    EXPECT_NEAR(r.corrections[k] - settings.offsets[k], -settings.offsets[0], 0.0015) << k;
  EXPECT_LT(r.cubic, 0.002);
}

TEST(SimulatorRoundTrip, CountingNoiseCostsHundredthsOfAnAngstrom) {
  // Seed 2 is the worst of the first ten seeds for the full line set.
  SimulationSettings settings;
  settings.seed = 2;
  const RoundTrip r = SimulateAndFit(settings);
  EXPECT_LT(r.cubic, 0.03);
  EXPECT_LT(r.quadratic, 0.05);
}

}  // namespace
}  // namespace gc
