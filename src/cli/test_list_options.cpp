/*
 * Adds to a command the command-line pieces that campaign and history share, and checks them.
 * Adding and checking are separate, so JobsMistake and ClaimOutputs must run after parsing.
 */
#include "cli/test_list_options.h"

#include <CLI/CLI.hpp>

#include "cli/campaign_command.h"
#include "cli/usage_mistakes.h"

namespace gc {

void AddTestListArguments(CLI::App& cmd, std::vector<std::string>& directories, bool& nullSeparated,
                          const std::string& standardInput) {
  cmd.add_option("DIR", directories,
                 "Test directories (required); patterns are expanded; - reads one directory per "
                 "line from standard input, " +
                     standardInput + ".")
      ->type_name("DIR")
      ->required();
  // With -0 the list on standard input is split on NUL bytes instead of line ends.
  cmd.add_flag("-0,--null", nullSeparated,
               "The list on standard input (-) separates its directories by NUL bytes, as "
               "find -print0 writes them. Default: one per line.");
}

void AddJobsOption(CLI::App& cmd, int& jobs) {
  cmd.add_option("--jobs", jobs,
                 "Worker threads: a whole number from 1 to 256. Default: the number of cores.")
      ->type_name("N");
}

std::optional<std::string> JobsMistake(int jobs) {
  // The untouched default always passes, even if kDefaultJobs itself lies outside 1 to 256.
  if (jobs == kDefaultJobs || (jobs >= 1 && jobs <= 256)) return std::nullopt;
  return OptionMistake("--jobs", std::to_string(jobs), ExpectedWholeNumber(1, 256));
}

std::optional<std::string> ClaimOutputs(
    OutputClaims& claims, const std::vector<std::pair<std::string, std::string>>& outputs) {
  for (const auto& [option, path] : outputs) {
    // An output that was not given (an empty path) claims nothing. The first clash stops the loop,
    // so the outputs after it are not claimed.
    if (path.empty()) continue;
    if (auto clash = Claim(claims, option + " " + path, path)) return clash;
  }
  return std::nullopt;
}

}  // namespace gc
