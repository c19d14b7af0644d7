#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

#include "cli/batch.h"
#include "cli/campaign_command.h"
#include "cli/process_options.h"

namespace CLI {
class App;
}

// `gratingcal history DIR... [processing options] [--csv FILE] [--json FILE] [--plot PICTURE]
// [--pdf FILE] [--jobs N]`: every
// dispersion test of one or more instruments, each processed as `process DIR` would on worker
// threads, grouped by instrument and ordered by date; each consecutive pair of tests compared and
// the drift of the wavelength scale fitted.
namespace gc {

// The most test directories and bytes a history's list may hold: it is read whole before the
// first test runs, so a list without end (`yes DIR | gratingcal history -`) is refused.
inline constexpr std::size_t kHistoryListEntries = 100000;
inline constexpr std::size_t kHistoryListBytes = 64u << 20;

struct HistoryOptions {
  std::vector<std::string> directories;  // as given: names, patterns, "-" for standard input
  bool nullSeparated = false;            // the list on standard input separated by NUL bytes
  ProcessOptions processing;             // applied to every test
  // The history evaluates with the cubic mode: the quadratic misses real tests' lines by tenths
  // of an Angstrom. `--quadratic` asks for the other.
  bool quadratic = false;
  std::string csv, json;
  std::string plot;  // the pictures, one panel per instrument
  std::string pdf;   // the history report
  int jobs = kDefaultJobs;
};

// Registers the command and its options on `app`; the values land in `options`.
CLI::App* AddHistoryCommand(CLI::App& app, HistoryOptions& options);

// Runs the history: the table on `out` (on `err` when a table goes to standard output), then
// the totals. Exit status 0 when every test was run or left out with its reason, 1 when a test
// failed or an output could not be written, 2 on bad usage.
int RunHistoryCommand(const HistoryOptions& options, const BatchHooks& hooks, std::istream& in,
                      std::ostream& out, std::ostream& err);

}  // namespace gc
