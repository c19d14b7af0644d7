#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/output_names.h"

namespace CLI {
class App;
}

// What the commands over many tests (campaign, history) share on their command line: the list
// of test directories, the worker threads, and the claims of their tables' files.
namespace gc {

// DIR... (required) and -0/--null; `standardInput` says when the list on standard input is read.
void AddTestListArguments(CLI::App& cmd, std::vector<std::string>& directories, bool& nullSeparated,
                          const std::string& standardInput);

// --jobs N, and the mistake of a number outside 1 to 256 (the default is left alone).
void AddJobsOption(CLI::App& cmd, int& jobs);
std::optional<std::string> JobsMistake(int jobs);

// Claims each named output ("--csv", path) against the others; the first clash.
std::optional<std::string> ClaimOutputs(
    OutputClaims& claims, const std::vector<std::pair<std::string, std::string>>& outputs);

}  // namespace gc
