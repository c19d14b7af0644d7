#pragma once

#include <iosfwd>
#include <limits>
#include <string>
#include <vector>

#include "cli/batch.h"
#include "cli/process_options.h"

namespace CLI {
class App;
}

// `gratingcal campaign DIR... [processing options] [--out ROOT] [--old-dcf-dir DIR] [--csv FILE]
// [--json FILE] [--plot PICTURE] [--jobs N]`: many dispersion tests in one call, each processed
// exactly as `gratingcal process DIR` with the same options, on worker threads, each on a model
// of its own that is released as soon as its row is written.
namespace gc {

// As many worker threads as the machine has cores.
inline constexpr int kDefaultJobs = std::numeric_limits<int>::min();

struct CampaignOptions {
  std::vector<std::string> directories;  // as given: names, patterns, "-" for standard input
  bool nullSeparated = false;            // the list on standard input separated by NUL bytes
  ProcessOptions processing;             // applied to every test
  std::string out;                       // each test's reports into OUT/<name>/
  std::string oldDcfDir;                 // each test's old constants file from here
  std::string pdfDir;                    // each test's calibration report: PDFDIR/<name>.pdf
  std::string csv, json, plot;
  int jobs = kDefaultJobs;
};

// Registers the command and its options on `app`; the values land in `options`.
CLI::App* AddCampaignCommand(CLI::App& app, CampaignOptions& options);

// Runs the campaign: one line per test on `out` in the order given as the tests complete, then
// the totals. Exit status 0 when every test succeeded, 1 when any failed, 2 on bad usage.
int RunCampaignCommand(const CampaignOptions& options, const BatchHooks& hooks, std::istream& in,
                       std::ostream& out, std::ostream& err);

}  // namespace gc
