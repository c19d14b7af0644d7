#pragma once

#include <cstddef>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

// The tools of the verdict benchmark: a test processed with the words of `gratingcal process`,
// figures read from its record where they exist, simple statistics, and a small pool of workers.
namespace gc::bench {

using Json = nlohmann::ordered_json;

// One processed test: the exit status, the error message and the record (null when none).
struct Processed {
  int status = 0;
  std::string error;
  Json record;
};

// Processes `directory` as `gratingcal process DIRECTORY WORDS...` would (the processing options
// of `process`, `--old-test DIR` and `--dcf FILE`), keeping the record. Nothing is printed.
Processed Process(const std::string& directory, const std::vector<std::string>& words);

// The member at a path of keys, or nullptr when some key is missing or its value is null.
const Json* Find(const Json& j, std::initializer_list<const char*> path);
std::optional<double> Number(const Json& j, std::initializer_list<const char*> path);
// Six numbers (a slit's null becomes NaN); nothing when the array is missing.
std::optional<std::vector<double>> Numbers(const Json& j, std::initializer_list<const char*> path);

// A number to print: the value with `format`, or "n/a".
std::string Show(const std::optional<double>& v, const char* format = "%.3f");

// Running sums of one figure.
struct Sums {
  int n = 0;
  double sum = 0, squares = 0;
  void Add(double v);
  double Mean() const;
  double Rms() const;
  double Deviation() const;  // sample standard deviation
};

double Median(std::vector<double> values);

// Runs job(0) .. job(count - 1) on `workers` threads (1 or 2); the jobs write only their own
// results.
void ParallelFor(std::size_t count, int workers, const std::function<void(std::size_t)>& job);

}  // namespace gc::bench
