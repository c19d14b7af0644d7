/*
 * Runs a program as a child process and measures it, for benchmarks that time whole runs. RunOnce
 * starts the process with standard input from a file and its output discarded, waits for it to
 * end, and reports wall time, CPU time, peak resident size and exit status. MedianMs repeats
 * RunOnce and returns the middle wall time, stopping the benchmark on any failed run.
 * SimulatedTests writes simulated test directories once and lists them for later runs.
 */
#include "program_runs.h"

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "fit/simulator.h"

extern char** environ;

namespace gc::bench {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

Spawned RunOnce(const std::vector<std::string>& args, const std::string& input) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  Spawned result;
  // The clock starts before the spawn, so the time includes process creation as well as the run.
  const auto start = Clock::now();
  pid_t pid;
  // posix_spawn does no PATH search, so args[0] must be a path. If the spawn fails, the result
  // keeps its defaults, and status -1 makes MedianMs treat it as a failed run.
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) return result;
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  result.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  // Seconds and microseconds are added separately. For example, 1 s user plus 250000 µs system
  // gives 1000 + 250 = 1250 ms.
  result.cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                 (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
  result.maxRssKb = usage.ru_maxrss;
  // A run ended by a signal has no exit code and is reported as -1.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  posix_spawn_file_actions_destroy(&actions);
  return result;
}

double MedianMs(int repetitions, const std::vector<std::string>& args, const std::string& input) {
  std::vector<double> times;
  for (int i = 0; i < repetitions; ++i) {
    const Spawned run = RunOnce(args, input);
    if (run.status != 0) {
      std::fprintf(stderr, "%s exited with %d\n", args[0].c_str(), run.status);
      std::exit(1);
    }
    times.push_back(run.ms);
  }
  std::sort(times.begin(), times.end());
  // The index is size/2. With 5 sorted times this is the third, the true middle; with 4 it is the
  // upper of the two middle times.
  return times[times.size() / 2];
}

std::string SimulatedTests(const std::string& rootName, int count) {
  const fs::path root(rootName);
  const fs::path list = root / "list";
  // The list only appears through the rename at the end, so an existing list means an earlier call
  // finished. An interrupted call leaves only list.tmp, and the tests are made again.
  if (fs::exists(list)) return list.string();
  fs::create_directories(root);
  std::ofstream out(root / "list.tmp");
  for (int i = 0; i < count; ++i) {
    SimulationSettings settings;
    // Seeds run 1..count, so the tests are the same on every machine. Instruments cycle through
    // 100..149; for example, i = 57 gives 107.
    settings.seed = static_cast<std::uint64_t>(i + 1);
    settings.instrument = std::to_string(100 + i % 50);
    const fs::path dir = root / ("test" + std::to_string(i));
    // Clears anything left in this test directory by an interrupted earlier call.
    fs::remove_all(dir);
    WriteSimulatedTest(dir.string(), settings);
    out << dir.string() << '\n';
  }
  out.close();
  fs::rename(root / "list.tmp", list);
  return list.string();
}

}  // namespace gc::bench
