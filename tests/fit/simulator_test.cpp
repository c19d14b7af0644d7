/*
 * Tests the simulated instrument and the test writer. SimulatedInstrument maps steps to
 * wavelengths per slit and back; PlanSimulation draws the scan list from the settings and seeds
 * without writing anything; WriteSimulatedTest writes a constants file and one file per planned
 * scan, and refuses bad settings or a directory that already holds files. The written files are
 * read back with streams to check the scan shape: a forward and a backward half, a dark floor, a
 * peak reduced by dead time, and the asymmetry. Other tests cover line sets, reproducible seeding,
 * shared lamp-line errors, the wavelength shift and the realistic profile.
 */
#include "fit/simulator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <sstream>

#include "fit/simulator_profiles.h"
#include "shell/text_file.h"
#include "support/test_support.h"

namespace gc {
namespace {

using test::ExpectClose;
using test::TempDir;

// With default settings each slit sits within 1 A of its nominal wavelength at step zero plus
// calStep, with a dispersion near 0.07 A per step; StepOfWavelength inverts Wavelength to 1e-9 A.
TEST(SimulatedInstrument, PutsTheSlitsWhereTheOzoneMeasurementExpectsThem) {
  const SimulationSettings settings;  // ZERO 2669, CalStep 138
  const SimulatedInstrument instrument(settings);
  const double nominal[] = {3032, 3063, 3100, 3135, 3168, 3200};
  for (int slit = 0; slit < 6; ++slit) {
    const double step = settings.zero + settings.calStep;
    ExpectClose(instrument.Wavelength(slit, step), nominal[slit], 1.0, std::to_string(slit));
    ExpectClose(instrument.Dispersion(slit, step), 0.07, 0.005);
    for (double lambda : {2900.0, 3300.0, 3650.0})
      ExpectClose(instrument.Wavelength(slit, instrument.StepOfWavelength(slit, lambda)), lambda,
                  1e-9);
  }
}

TEST(Simulation, WritesScansAsTheInstrumentRecordsThem) {
  TempDir tmp;
  SimulationSettings settings;
  settings.noise = 0;
  settings.instrument = "123";
  const std::string dir = (tmp.path() / "t").string();
  const Simulation sim = WriteSimulatedTest(dir, settings);

  // The constants file must match byte for byte, including the CRLF line endings.
  EXPECT_EQ(ReadWholeFile(dir + "/dsp.123"), "DSPv3\r\n123\r\n15224\r\n138\r\n 2669 \r\n");
  ASSERT_GT(sim.scans.size(), 60u);
  EXPECT_LE(sim.scans.size(), 100u);  // one processing run takes at most 100 lines
  std::set<double> wavelengths;
  for (const SimulatedScan& scan : sim.scans) {
    SCOPED_TRACE(scan.name);
    wavelengths.insert(scan.wavelength);
    // w + line + slit digit + day + year . instrument
    ASSERT_EQ(scan.name.size(), 12u);
    EXPECT_EQ(scan.name[0], 'w');
    EXPECT_EQ(scan.name[2], char('0' + scan.slit));
    EXPECT_TRUE(scan.name.substr(3, 5) == "15224" || scan.name.substr(3, 5) == "15324");
    EXPECT_EQ(scan.name.substr(8), ".123");
    // The base width is in steps; at about 0.07 A per step it comes to about 11 A.
    ExpectClose(scan.baseWidth * 0.07, 11.0, 1.0);

    std::istringstream in(ReadWholeFile(dir + "/" + scan.name));
    double wavelength;
    in >> wavelength;
    EXPECT_EQ(wavelength, scan.wavelength);
    std::vector<int> steps;
    std::vector<double> counts;
    // After the wavelength line, the file holds kSimulatedRows pairs of step and counts.
    for (int i = 0; i < kSimulatedRows; ++i) {
      int s;
      double c;
      in >> s >> c;
      steps.push_back(s);
      counts.push_back(c);
    }
    ASSERT_TRUE(in);
    // 31 rows forward from 150 steps below the expected centre, then the same rows back.
    EXPECT_LE(std::fabs(steps[0] + 150 - scan.trueCentre), 12.5);
    for (int i = 0; i < 31; ++i) {
      EXPECT_EQ(steps[i], steps[0] + 10 * i);
      // The backward half retraces the forward steps in reverse; without noise the counts mirror
      // exactly.
      EXPECT_EQ(steps[61 - i], steps[i]);
      EXPECT_EQ(counts[61 - i], counts[i]);
    }
    // Dark floor at the ends; the peak reduced by the dead time.
    const double floor =
        kSimulatedDarkCounts * std::exp(-kSimulatedDarkCounts * kSimulatedDeadTime);
    EXPECT_NEAR(counts[0], floor, 1e-3);
    const double peak = *std::max_element(counts.begin(), counts.end());
    // Dead time keeps the peak below floor + peakCounts, but above 70% of peakCounts.
    EXPECT_LT(peak, floor + scan.peakCounts);
    EXPECT_GT(peak, 0.7 * scan.peakCounts);
  }
  // Every emission line is scanned at least once.
  EXPECT_EQ(wavelengths.size(), EmissionLines().size());
  EXPECT_EQ(sim.slitWavelengths.size(), 9u);
  // Nine reference steps are reported, the first at 2807 - 4.
  EXPECT_EQ(sim.slitWavelengths.front().first, 2807 - 4);
}

TEST(Simulation, LineSetsAndSeeds) {
  SimulationSettings settings;
  settings.lines = LineSet::Few;
  const Simulation few = PlanSimulation(settings);
  std::array<int, 6> perSlit{};
  for (const SimulatedScan& scan : few.scans) ++perSlit[scan.slit];
  // The Few set still gives each slit three lines or more.
  for (int n : perSlit) EXPECT_GE(n, 3);  // enough for a quadratic on every slit
  settings.lines = LineSet::Ozone;
  // The Ozone set keeps only lines below 3410 A.
  for (const SimulatedScan& scan : PlanSimulation(settings).scans) EXPECT_LT(scan.wavelength, 3410);

  settings.seed = 7;
  // The same seed reproduces every first step; seed 8 must change at least one of them.
  const Simulation a = PlanSimulation(settings), b = PlanSimulation(settings);
  settings.seed = 8;
  const Simulation c = PlanSimulation(settings);
  ASSERT_EQ(a.scans.size(), b.scans.size());
  bool differs = false;
  for (std::size_t i = 0; i < a.scans.size() && i < c.scans.size(); ++i) {
    EXPECT_EQ(a.scans[i].firstStep, b.scans[i].firstStep);
    differs = differs || a.scans[i].firstStep != c.scans[i].firstStep;
  }
  EXPECT_TRUE(differs);
}

// A lamp-line error shifts where a line truly falls, while its tabulated wavelength and file name
// stay unchanged. Every scan of one line, on any slit, carries the same error.
TEST(Simulation, LampLineErrorsAreSharedByTheSixSlits) {
  SimulationSettings settings;
  const Simulation plain = PlanSimulation(settings);
  settings.lineWavelengthError = 0.03;
  const Simulation erring = PlanSimulation(settings);
  const SimulatedInstrument instrument(settings);
  ASSERT_EQ(erring.scans.size(), plain.scans.size());
  std::map<char, double> errors;
  for (std::size_t i = 0; i < erring.scans.size(); ++i) {
    const SimulatedScan& scan = erring.scans[i];
    SCOPED_TRACE(scan.name);
    EXPECT_EQ(scan.name, plain.scans[i].name);
    EXPECT_EQ(scan.wavelength, plain.scans[i].wavelength);  // the tabulated value
    EXPECT_EQ(plain.scans[i].lineError, 0.0);
    // The first scan of each line records its error; later scans of that line must match it.
    const auto [known, first] = errors.emplace(scan.lineId, scan.lineError);
    if (!first) {
      EXPECT_EQ(scan.lineError, known->second);
    }
    // The true centre is where the instrument sees the tabulated wavelength plus the error.
    ExpectClose(instrument.Wavelength(scan.slit, scan.trueCentre), scan.wavelength + scan.lineError,
                1e-9);
  }
  double squares = 0;
  for (const auto& [id, e] : errors) squares += e * e;
  // The root mean square of the per-line errors for a setting of 0.03 must fall between 0.015 and
  // 0.05.
  const double sd = std::sqrt(squares / errors.size());
  EXPECT_GT(sd, 0.015);
  EXPECT_LT(sd, 0.05);

  // Another seed draws other errors, unless the lamp's own seed is kept.
  settings.seed = 2;
  EXPECT_NE(PlanSimulation(settings).scans[0].lineError, erring.scans[0].lineError);
  // Setting lineErrorSeed to 1 reproduces the errors drawn under the default settings, even with
  // seed 2.
  settings.lineErrorSeed = 1;
  EXPECT_EQ(PlanSimulation(settings).scans[0].lineError, erring.scans[0].lineError);
}

TEST(Simulation, ScanAsymmetryShiftsTheBackwardHalfAgainstTheForwardHalf) {
  for (double asymmetry : {6.0, -4.0}) {
    SCOPED_TRACE(asymmetry);
    TempDir tmp;
    SimulationSettings settings;
    settings.noise = 0;
    settings.lines = LineSet::Few;
    settings.scanAsymmetry = asymmetry;
    const std::string dir = (tmp.path() / "t").string();
    const Simulation sim = WriteSimulatedTest(dir, settings);
    for (const SimulatedScan& scan : sim.scans) {
      std::istringstream in(ReadWholeFile(dir + "/" + scan.name));
      double wavelength;
      in >> wavelength;
      // Centroid of the counts above the dark floor, forward half and backward half.
      std::array<double, 2> moment{}, mass{};
      for (int i = 0; i < kSimulatedRows; ++i) {
        int step;
        double counts;
        in >> step >> counts;
        const double signal = std::max(0.0, counts - kSimulatedDarkCounts);
        moment[i < kSimulatedRows / 2 ? 0 : 1] += signal * step;
        mass[i < kSimulatedRows / 2 ? 0 : 1] += signal;
      }
      ASSERT_TRUE(in) << scan.name;
      const double forward = moment[0] / mass[0], backward = moment[1] / mass[1];
      // Centroids are compared within 0.6 steps: their difference should equal the asymmetry, and
      // their mean the true centre.
      ExpectClose(backward - forward, asymmetry, 0.6, scan.name);
      ExpectClose((forward + backward) / 2.0, scan.trueCentre, 0.6, scan.name);
    }
  }
}

// A wavelength shift adds the same constant to every slit at every step, and to the reported slit
// wavelengths, while StepOfWavelength still inverts Wavelength.
TEST(SimulatedInstrument, AWavelengthShiftMovesEverySlitAlike) {
  for (double shift : {0.02, -0.1}) {
    SimulationSettings settings;
    const SimulatedInstrument plain(settings);
    const Simulation plainPlan = PlanSimulation(settings);
    settings.wavelengthShift = shift;
    const SimulatedInstrument shifted(settings);
    const Simulation shiftedPlan = PlanSimulation(settings);
    for (int slit = 0; slit < 6; ++slit) {
      for (double step : {1000.0, 2807.0, 5000.0})
        ExpectClose(shifted.Wavelength(slit, step) - plain.Wavelength(slit, step), shift, 1e-9);
      ExpectClose(shifted.Wavelength(slit, shifted.StepOfWavelength(slit, 3000.0)), 3000.0, 1e-9);
      for (std::size_t i = 0; i < shiftedPlan.slitWavelengths.size(); ++i)
        ExpectClose(
            shiftedPlan.slitWavelengths[i].second[slit] - plainPlan.slitWavelengths[i].second[slit],
            shift, 1e-9);
    }
  }
}

// Four refusals, each a runtime_error: a directory already holding a file, a non-digit instrument,
// an offset of 400 and a negative line error.
TEST(Simulation, RefusesADirectoryThatHoldsFilesAndBadSettings) {
  TempDir tmp;
  tmp.Write("w1015224.999", "3000\n");
  EXPECT_THROW(WriteSimulatedTest(tmp.path().string(), {}), std::runtime_error);
  SimulationSettings bad;
  bad.instrument = "12a";
  EXPECT_THROW(WriteSimulatedTest((tmp.path() / "x").string(), bad), std::runtime_error);
  bad = {};
  bad.offsets[2] = 400.0;
  EXPECT_THROW(WriteSimulatedTest((tmp.path() / "y").string(), bad), std::runtime_error);
  bad = {};
  bad.lineWavelengthError = -0.01;
  EXPECT_THROW(WriteSimulatedTest((tmp.path() / "z").string(), bad), std::runtime_error);
}

// The realistic profile draws tests with the real tests' line and scan counts: 5 to 9 lamp lines
// on 15 to 42 scans; two tests of one instrument share everything but the noise.
TEST(RealisticProfile, LineAndScanCountsOfRealTests) {
  // Two hundred seeds are checked against the ranges stated above, along with the line error's
  // range.
  for (std::uint64_t seed = 1; seed <= 200; ++seed) {
    SimulationSettings s;
    s.seed = seed;
    ApplyRealisticProfile(s, seed);
    const Simulation sim = PlanSimulation(s);
    std::set<char> lines;
    for (const SimulatedScan& scan : sim.scans) lines.insert(scan.lineId);
    EXPECT_GE(lines.size(), 5u) << seed;
    EXPECT_LE(lines.size(), 9u) << seed;
    EXPECT_GE(sim.scans.size(), 15u) << seed;
    EXPECT_LE(sim.scans.size(), 42u) << seed;
    EXPECT_GE(s.lineWavelengthError, 0.025);
    EXPECT_LE(s.lineWavelengthError, 0.09);
  }
  SimulationSettings a, b;
  a.seed = 5;
  b.seed = 6;
  // The same profile seed with different simulation seeds yields the same lines, misfit and
  // line-error seed.
  ApplyRealisticProfile(a, 77);
  ApplyRealisticProfile(b, 77);
  EXPECT_EQ(a.customLines.size(), b.customLines.size());
  EXPECT_EQ(a.modelMisfit, b.modelMisfit);
  EXPECT_EQ(a.lineErrorSeed, b.lineErrorSeed);
}

}  // namespace
}  // namespace gc
