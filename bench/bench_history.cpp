// Whole-process figures of `gratingcal history` over 50 simulated tests of 5 instruments, 10
// each, a year apart, whose wavelength scale jumps by known amounts (0.02 and 0.05 Angstrom, as
// `simulate --shift` makes them) between some consecutive tests and stays put between the
// others: the wall time and peak memory of the whole process (wait4's ru_maxrss, the figure
// /usr/bin/time -v reports), and how many of the made jumps the pairs' verdicts find and how many
// pairs without a jump they call significant, in the quadratic and the cubic mode.
// Usage: bench_history [--jobs N] [--keep]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fit/simulator.h"
#include "program_runs.h"

namespace {

namespace fs = std::filesystem;

constexpr int kInstruments = 5, kTests = 10;

// The scale's shift of each test: jumps of 0.02, 0.05 and 0.02 Angstrom at three pairs that
// differ from instrument to instrument; the other six pairs of each instrument have none.
std::vector<double> Shifts(int instrument) {
  const std::map<int, double> jumps{
      {1 + instrument % 3, 0.02}, {4 + instrument % 2, 0.05}, {7 + instrument % 2, 0.02}};
  std::vector<double> shifts{0.0};
  for (int k = 1; k < kTests; ++k) {
    const auto it = jumps.find(k);
    shifts.push_back(shifts.back() + (it == jumps.end() ? 0.0 : it->second));
  }
  return shifts;
}

}  // namespace

int main(int argc, char** argv) {
  std::string jobs = "2";
  bool keep = false;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--jobs") && i + 1 < argc) jobs = argv[++i];
    if (!std::strcmp(argv[i], "--keep")) keep = true;
  }
  const fs::path program = fs::canonical("/proc/self/exe").parent_path() / "gratingcal";
  const char* tmp = std::getenv("TMPDIR");
  const fs::path root = fs::path(tmp && *tmp ? tmp : "/tmp") / "gratingcal-bench-history";
  fs::remove_all(root);
  fs::create_directories(root);

  std::vector<std::string> dirs;
  std::map<std::string, std::vector<double>> made;  // instrument -> shifts in date order
  for (int n = 0; n < kInstruments; ++n) {
    const std::string instrument = std::to_string(401 + n);
    made[instrument] = Shifts(n);
    // Listed newest first and instruments interleaved, so that the command has to order them.
    for (int k = kTests - 1; k >= 0; --k) {
      gc::SimulationSettings s;
      s.instrument = instrument;
      s.seed = 1000 + 37 * n + k;
      s.year = 2010 + k;
      s.dayOfYear = 120 + 3 * n;
      s.wavelengthShift = made[instrument][k];
      const fs::path dir = root / ("t" + instrument + "_" + std::to_string(2010 + k));
      gc::WriteSimulatedTest(dir.string(), s);
      dirs.push_back(dir.string());
    }
  }

  std::printf("history of %d simulated tests (%d instruments x %d), %s worker threads\n",
              kInstruments * kTests, kInstruments, kTests, jobs.c_str());
  std::printf("%-10s %8s %10s %14s %14s %14s\n", "mode", "time s", "peak MB", "0.02 A found",
              "0.05 A found", "false alarms");
  for (const bool cubic : {false, true}) {
    const std::string json = (root / (cubic ? "cubic.json" : "quadratic.json")).string();
    std::vector<std::string> args{program.string(), "history"};
    args.insert(args.end(), dirs.begin(), dirs.end());
    args.insert(args.end(), {"--json", json, "--jobs", jobs});
    if (cubic) args.push_back("--cubic");
    const gc::bench::Spawned run = gc::bench::RunOnce(args);
    if (run.status != 0) {
      std::printf("%-10s failed with status %d\n", cubic ? "cubic" : "quadratic", run.status);
      continue;
    }
    std::ifstream in(json);
    const nlohmann::json h = nlohmann::json::parse(in);
    int found02 = 0, made02 = 0, found05 = 0, made05 = 0, alarms = 0, nulls = 0;
    for (const auto& instrument : h["instruments"]) {
      const std::vector<double>& shifts = made[instrument["instrument"].get<std::string>()];
      const auto& pairs = instrument["pairs"];
      for (std::size_t p = 0; p < pairs.size(); ++p) {
        const double jump = shifts[p + 1] - shifts[p];
        const bool significant = pairs[p]["comparison"]["significant"].get<bool>();
        if (jump > 0.04) {
          ++made05;
          found05 += significant;
        } else if (jump > 0.01) {
          ++made02;
          found02 += significant;
        } else {
          ++nulls;
          alarms += significant;
        }
      }
    }
    std::printf("%-10s %8.1f %10.1f %8d of %-3d %8d of %-3d %8d of %-3d\n",
                cubic ? "cubic" : "quadratic", run.ms / 1000, run.maxRssKb / 1024.0, found02,
                made02, found05, made05, alarms, nulls);
  }
  if (!keep) fs::remove_all(root);
  return 0;
}
