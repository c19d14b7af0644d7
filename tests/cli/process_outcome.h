#pragma once

#include <sstream>
#include <string>

#include "cli/process_command.h"

namespace gc::test {

// What a `process` run gives back: its exit status and the text of its two streams.
struct Outcome {
  int status;
  std::string out, err;
};

inline Outcome Process(const ProcessOptions& options) {
  std::ostringstream out, err;
  const int status = RunProcessCommand(options, out, err);
  return {status, out.str(), err.str()};
}

}  // namespace gc::test
