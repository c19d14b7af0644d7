#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "shell/output_set.h"

// The first failure of a command's outputs, kept while the command goes on with its work and
// told at the end in the one form of every message: "gratingcal: COMMAND OPTION FILE: what is
// wrong."
namespace gc {

struct OutputFailure {
  std::string message;   // what went wrong, as the file layer or the drawing said it
  std::string file;      // the output it concerns, as named on the command line; empty if unknown
  bool partial = false;  // some files of the set were replaced: the message says which
  bool failed() const { return !message.empty(); }
};

// Runs one step of writing a set unless an earlier step failed; a file error ends up in `failure`.
void UnlessFailed(OutputFailure& failure, const std::function<void()>& step);

// Adds the output `name` to `set` unless an earlier step failed: its place in the set, or
// nothing for an empty name or a failure (which ends up in `failure`).
std::optional<std::size_t> AddOutput(OutputSet& set, OutputFailure& failure,
                                     const std::string& name, Delivery delivery);

// The line that tells `failure` for `command`, naming the output by its option and file (from
// `outputs`, pairs of option and file); `set` names the set the output belongs to ("the tables
// and the plot"), which was left as it was unless the failure was partial.
std::string OutputFailureLine(const std::string& command, const OutputFailure& failure,
                              const std::vector<std::pair<std::string, std::string>>& outputs,
                              const std::string& set);

}  // namespace gc
