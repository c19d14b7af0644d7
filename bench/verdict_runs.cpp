/*
 * Tools for the verdict benchmark. Process turns `process` argument words into options and runs
 * the test in this process, keeping the whole record. Find, Number and Numbers walk that record by
 * a path of keys and return nothing for missing or null members. Show formats a figure, Sums and
 * Median summarise figures over many tests, and ParallelFor spreads test indices over one or two
 * threads.
 */
#include "verdict_runs.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <thread>

#include "cli/process_options.h"
#include "cli/processing_option_flags.h"
#include "cli/test_run.h"

namespace gc::bench {

namespace {

// The options of `process` that the benchmark uses, read from argument words.
std::optional<ProcessOptions> ParseWords(const std::vector<std::string>& words) {
  ProcessOptions options;
  CLI::App app;
  AddProcessingOptions(app, options);
  app.add_option("--dcf", options.dcf);
  app.add_option("--old-test", options.oldTest);
  std::vector<std::string> reversed(words.rbegin(), words.rend());  // CLI11 takes them so
  try {
    app.parse(reversed);
  } catch (const CLI::ParseError&) {
    // Any parse error, not only an unknown option, ends up here, and Process reports it as status
    // 2.
    return std::nullopt;
  }
  return options;
}

}  // namespace

Processed Process(const std::string& directory, const std::vector<std::string>& words) {
  Processed p;
  std::optional<ProcessOptions> options = ParseWords(words);
  if (!options) {
    p.status = 2;
    p.error = "unknown option";
    return p;
  }
  options->directory = directory;
  options->quiet = true;
  TestRun run = RunTest(*options, RecordScope::Whole);
  p.status = run.status;
  p.error = run.error;
  // Without a record, p.record stays a default Json, which is null.
  if (run.record) p.record = std::move(*run.record);
  return p;
}

const Json* Find(const Json& j, std::initializer_list<const char*> path) {
  const Json* at = &j;
  for (const char* key : path) {
    if (!at->is_object()) return nullptr;
    auto it = at->find(key);
    if (it == at->end()) return nullptr;
    at = &*it;
  }
  // A null at the end of the path counts as missing, like an absent key.
  return at->is_null() ? nullptr : at;
}

std::optional<double> Number(const Json& j, std::initializer_list<const char*> path) {
  const Json* v = Find(j, path);
  if (!v) return std::nullopt;
  if (v->is_number()) return v->get<double>();
  // Booleans become 1 or 0, so pass/fail flags can be averaged with Sums.
  if (v->is_boolean()) return v->get<bool>() ? 1.0 : 0.0;
  return std::nullopt;
}

std::optional<std::vector<double>> Numbers(const Json& j, std::initializer_list<const char*> path) {
  const Json* v = Find(j, path);
  if (!v || !v->is_array()) return std::nullopt;
  std::vector<double> values;
  // A non-number element becomes NaN rather than being dropped, so indices stay matched to slits.
  for (const Json& x : *v) values.push_back(x.is_number() ? x.get<double>() : std::nan(""));
  return values;
}

std::string Show(const std::optional<double>& v, const char* format) {
  // NaN and infinity print as n/a, the same as a missing value.
  if (!v || !std::isfinite(*v)) return "n/a";
  char text[64];
  std::snprintf(text, sizeof text, format, *v);
  return text;
}

void Sums::Add(double v) {
  ++n;
  sum += v;
  squares += v * v;
}
double Sums::Mean() const {
  return n ? sum / n : std::nan("");
}
double Sums::Rms() const {
  return n ? std::sqrt(squares / n) : std::nan("");
}
double Sums::Deviation() const {
  // This is the sample variance from running sums, (squares - sum²/n)/(n-1). For 1, 2, 3: (14 -
  // 36/3)/2 = 1. The max with 0 keeps rounding from giving a negative value under the root.
  return n > 1 ? std::sqrt(std::max(0.0, (squares - sum * sum / n) / (n - 1))) : std::nan("");
}

double Median(std::vector<double> values) {
  // Non-finite values are dropped first. For {1, 3, NaN, 5, 7}, four remain, and the result is
  // (3+5)/2 = 4.
  values.erase(
      std::remove_if(values.begin(), values.end(), [](double v) { return !std::isfinite(v); }),
      values.end());
  if (values.empty()) return std::nan("");
  std::sort(values.begin(), values.end());
  const std::size_t h = values.size() / 2;
  return values.size() % 2 ? values[h] : (values[h - 1] + values[h]) / 2.0;
}

void ParallelFor(std::size_t count, int workers, const std::function<void(std::size_t)>& job) {
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    // The shared atomic counter gives each index to exactly one thread; a thread stops once it
    // draws an index at or past count.
    for (std::size_t i = next++; i < count; i = next++) job(i);
  };
  std::vector<std::thread> threads;
  // The calling thread is one worker, so at most one extra thread starts. workers = 4 clamps to 2
  // and starts one; 0 clamps to 1 and starts none.
  for (int w = 1; w < std::clamp(workers, 1, 2); ++w) threads.emplace_back(work);
  work();
  for (std::thread& t : threads) t.join();
}

}  // namespace gc::bench
