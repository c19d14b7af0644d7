#include "cli/process_command.h"

#include <ostream>

#include "cli/test_run.h"

namespace gc {

int RunProcessCommand(const ProcessOptions& options, std::ostream& out, std::ostream& err) {
  const TestRun run = RunTest(options);
  out << run.blocks;
  err << run.messages;
  return run.status;
}

}  // namespace gc
