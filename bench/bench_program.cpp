// Whole-process figures of the program, each the median of many runs, printed beside the cost of
// starting a program that does nothing (/bin/true): `gratingcal --version`; `process` of a
// simulated test of 120 scans in cubic mode with the save of its reports; `process` of the
// simulator's standard test of 84 scans, cubic, without and with its save; `campaign` of 100
// simulated tests on 2 worker threads; the peak memory of `campaign` over 1,000 tests; the same
// `process` with its calibration report (--pdf), and `campaign` of 10 tests with --pdf-dir; the
// peak memory of `campaign` over 1,000 tests with their records streamed into /dev/null.
// The tests are simulated once into the temporary directory and kept for later runs.
// Usage: bench_program [repetitions]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "fit/simulator.h"
#include "program_runs.h"
#include "shell/model.h"

namespace {

namespace fs = std::filesystem;

// The independent Python implementation's whole run of `process` of the 84-scan test, cubic,
// with its save, as measured on the development machine kind (median of 21 runs, idle).
constexpr double kPythonMs = 518.0;
using gc::bench::MedianMs;
using gc::bench::RunOnce;
using gc::bench::Spawned;

std::string SimulatedTests(const fs::path& root, int count) {
  return gc::bench::SimulatedTests(root.string(), count);
}

}  // namespace

int main(int argc, char** argv) {
  const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 41;
  const std::string program = (fs::path(argv[0]).parent_path() / "gratingcal").string();
  const fs::path root = fs::temp_directory_path() / "gratingcal-bench-program";

  // The 120-scan test of bench_batch: 20 made-up lines on all six slits.
  const fs::path bench = root / "bench120";
  if (!fs::exists(bench / "dsp.999")) {
    gc::SimulationSettings settings;
    for (int k = 0; k < gc::kUsedSlots; ++k)
      settings.customLines.push_back(
          {static_cast<char>('a' + k), 3040.0 + 24.0 * k, "bench", 12000});
    fs::remove_all(bench);
    gc::WriteSimulatedTest(bench.string(), settings);
  }
  // The simulator's own test: 84 scans of the standard lamp lines.
  const fs::path standard = root / "standard84";
  if (!fs::exists(standard / "dsp.999")) {
    fs::remove_all(standard);
    gc::WriteSimulatedTest(standard.string(), gc::SimulationSettings{});
  }
  const std::string list100 = SimulatedTests(root / "tests100", 100);
  const std::string list1000 = SimulatedTests(root / "tests1000", 1000);
  const fs::path out = root / "out";
  fs::create_directories(out);

  const double trueMs = MedianMs(repetitions, {"/bin/true"});
  const double versionMs = MedianMs(repetitions, {program, "--version"});
  const double processMs =
      MedianMs(repetitions, {program, "process", bench.string(), "--cubic", "--out", out.string()});
  const double standardMs =
      MedianMs(repetitions, {program, "process", standard.string(), "--cubic"});
  const double standardSaveMs = MedianMs(
      repetitions,
      {program, "process", standard.string(), "--cubic", "--dcf", (out / "dcf.999").string()});
  const int campaignRuns = std::max(3, repetitions / 4);
  const double campaignMs =
      MedianMs(campaignRuns, {program, "campaign", "-", "--jobs", "2"}, list100);
  const fs::path reports = out / "reports";
  fs::create_directories(reports);
  const std::vector<std::string> withReport = {
      program, "process",    bench.string(), "--cubic",
      "--out", out.string(), "--pdf",        (out / "report.pdf").string()};
  const int reportRuns = std::max(3, repetitions / 4);
  const double reportMs = MedianMs(reportRuns, withReport);
  const Spawned reportRun = RunOnce(withReport);
  const std::string list10 = SimulatedTests(root / "tests10", 10);
  const double campaignReportsMs =
      MedianMs(3, {program, "campaign", "-", "--jobs", "2", "--pdf-dir", reports.string()}, list10);
  const Spawned big =
      RunOnce({program, "campaign", "-", "--jobs", "2", "--csv", (out / "campaign.csv").string()},
              list1000);
  // The records of every test streamed into a device, written in place as they come.
  const Spawned streamed =
      RunOnce({program, "campaign", "-", "--jobs", "2", "--json", "/dev/null"}, list1000);

  std::printf("whole process, median of %d runs (campaign: %d runs); cores: %u\n", repetitions,
              campaignRuns, std::max(1u, std::thread::hardware_concurrency()));
  std::printf("/bin/true (start-up of any program)     %8.2f ms\n", trueMs);
  std::printf("gratingcal --version                    %8.2f ms\n", versionMs);
  std::printf("gratingcal process, 120 scans, cubic,   %8.2f ms\n", processMs);
  std::printf("  with the save of its reports\n");
  std::printf("gratingcal process, 84 scans, cubic     %8.2f ms  (%.1f times /bin/true)\n",
              standardMs, standardMs / trueMs);
  std::printf("  the same with its save (--dcf)        %8.2f ms  (1/%.1f of the 518 ms the\n",
              standardSaveMs, kPythonMs / standardSaveMs);
  std::printf("  independent Python implementation took on this machine kind)\n");
  std::printf("gratingcal campaign, 100 tests, 2 jobs  %8.2f ms\n", campaignMs);
  std::printf("gratingcal process as above with --pdf  %8.2f ms, peak memory %.1f MB (%d runs)\n",
              reportMs, reportRun.maxRssKb / 1024.0, reportRuns);
  std::printf("gratingcal campaign, 10 tests, 2 jobs,  %8.2f ms (3 runs)\n", campaignReportsMs);
  std::printf("  with --pdf-dir\n");
  std::printf("gratingcal campaign, 1000 tests, 2 jobs %8.2f ms, peak memory %.1f MB (status %d)\n",
              big.ms, big.maxRssKb / 1024.0, big.status);
  std::printf("  the same, --json /dev/null            %8.2f ms, peak memory %.1f MB (status %d)\n",
              streamed.ms, streamed.maxRssKb / 1024.0, streamed.status);
  return 0;
}
