#include "fit/simulator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>

#include "shell/text_file.h"
#include "support/test_support.h"

namespace gc {
namespace {

using test::ExpectClose;
using test::TempDir;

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
    ExpectClose(scan.baseWidth * 0.07, 11.0, 1.0);

    std::istringstream in(ReadWholeFile(dir + "/" + scan.name));
    double wavelength;
    in >> wavelength;
    EXPECT_EQ(wavelength, scan.wavelength);
    std::vector<int> steps;
    std::vector<double> counts;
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
      EXPECT_EQ(steps[61 - i], steps[i]);
      EXPECT_EQ(counts[61 - i], counts[i]);
    }
    // Dark floor at the ends; the peak reduced by the dead time.
    const double floor =
        kSimulatedDarkCounts * std::exp(-kSimulatedDarkCounts * kSimulatedDeadTime);
    EXPECT_NEAR(counts[0], floor, 1e-3);
    const double peak = *std::max_element(counts.begin(), counts.end());
    EXPECT_LT(peak, floor + scan.peakCounts);
    EXPECT_GT(peak, 0.7 * scan.peakCounts);
  }
  EXPECT_EQ(wavelengths.size(), EmissionLines().size());
  EXPECT_EQ(sim.slitWavelengths.size(), 9u);
  EXPECT_EQ(sim.slitWavelengths.front().first, 2807 - 4);
}

TEST(Simulation, LineSetsAndSeeds) {
  SimulationSettings settings;
  settings.lines = LineSet::Few;
  const Simulation few = PlanSimulation(settings);
  std::array<int, 6> perSlit{};
  for (const SimulatedScan& scan : few.scans) ++perSlit[scan.slit];
  for (int n : perSlit) EXPECT_GE(n, 3);  // enough for a quadratic on every slit
  settings.lines = LineSet::Ozone;
  for (const SimulatedScan& scan : PlanSimulation(settings).scans) EXPECT_LT(scan.wavelength, 3410);

  settings.seed = 7;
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
}

}  // namespace
}  // namespace gc
