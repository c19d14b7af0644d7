// The cost of one calibration report within a campaign: `campaign` of simulated tests with
// --pdf-dir against the same campaign without reports, the difference shared out over the tests,
// for two campaign sizes, in elapsed time and in processor time (user and system; less moved by
// other work on the machine). The tests are simulated once into the temporary directory and kept.
// Usage: bench_reports [repetitions] [program]; the program is the gratingcal beside this one
// unless given (a copy of an older build, with its drawing module at ../lib/gratingcal/, compares
// the two).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "program_runs.h"

namespace fs = std::filesystem;

namespace {

struct Medians {
  double ms = 0, cpuMs = 0;
};

Medians MedianRun(int repetitions, const std::vector<std::string>& args, const std::string& list) {
  std::vector<double> ms, cpu;
  for (int i = 0; i < repetitions; ++i) {
    const gc::bench::Spawned run = gc::bench::RunOnce(args, list);
    if (run.status != 0) {
      std::fprintf(stderr, "%s exited with %d\n", args[0].c_str(), run.status);
      std::exit(1);
    }
    ms.push_back(run.ms);
    cpu.push_back(run.cpuMs);
  }
  std::sort(ms.begin(), ms.end());
  std::sort(cpu.begin(), cpu.end());
  return {ms[ms.size() / 2], cpu[cpu.size() / 2]};
}

}  // namespace

int main(int argc, char** argv) {
  const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const std::string program =
      argc > 2 ? argv[2] : (fs::path(argv[0]).parent_path() / "gratingcal").string();
  const fs::path root = fs::temp_directory_path() / "gratingcal-bench-program";
  const fs::path reports = root / "out" / "bench-reports";
  fs::create_directories(reports);

  std::printf("%s, median of %d runs, 1 job; elapsed / processor time\n", program.c_str(),
              repetitions);
  std::printf("tests  campaign              with --pdf-dir           per report\n");
  for (int tests : {4, 16}) {
    const std::string list =
        gc::bench::SimulatedTests((root / ("tests" + std::to_string(tests))).string(), tests);
    const Medians plain = MedianRun(repetitions, {program, "campaign", "-", "--jobs", "1"}, list);
    const Medians drawn =
        MedianRun(repetitions,
                  {program, "campaign", "-", "--jobs", "1", "--pdf-dir", reports.string()}, list);
    std::printf("%5d  %7.1f / %7.1f ms  %8.1f / %8.1f ms  %6.1f / %6.1f ms\n", tests, plain.ms,
                plain.cpuMs, drawn.ms, drawn.cpuMs, (drawn.ms - plain.ms) / tests,
                (drawn.cpuMs - plain.cpuMs) / tests);
  }
  return 0;
}
