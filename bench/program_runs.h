#pragma once

#include <string>
#include <vector>

// Runs of the program as whole processes, for the benchmarks that time them.
namespace gc::bench {

struct Spawned {
  double ms = 0;
  double cpuMs = 0;  // user and system time of the process
  long maxRssKb = 0;
  int status = -1;
};

// Runs a program to its end, standard input from `input` (or /dev/null), output to /dev/null.
Spawned RunOnce(const std::vector<std::string>& args, const std::string& input = "/dev/null");

// The median time of `repetitions` runs; exits the benchmark when a run fails.
double MedianMs(int repetitions, const std::vector<std::string>& args,
                const std::string& input = "/dev/null");

// `count` simulated tests below `root`, made once; their directories listed one per line in
// `root`/list, which is returned.
std::string SimulatedTests(const std::string& root, int count);

}  // namespace gc::bench
