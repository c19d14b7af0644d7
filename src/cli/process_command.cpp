#include "cli/process_command.h"

#include <ostream>

#include "cli/test_run.h"
#include "shell/text_file.h"

namespace gc {

int RunProcessCommand(const ProcessOptions& options, std::ostream& out, std::ostream& err) {
  const TestRun run = RunTest(options);
  // With the record on standard output the text blocks go to the error stream, or nowhere.
  if (!options.quiet) (NamesStandardOutput(options.json) ? err : out) << run.blocks;
  err << run.messages;
  out << run.standardOutput;
  return run.status;
}

}  // namespace gc
