#include "cli/process_command.h"

#include <ostream>

#include "cli/test_run.h"
#include "shell/text_file.h"

namespace gc {

int RunProcessCommand(const ProcessOptions& options, std::ostream& out, std::ostream& err,
                      const ReportRenderer& renderReport) {
  const TestRun run = RunTest(options, {}, renderReport);
  // With the record or the report on standard output the text blocks go to the error stream, or
  // nowhere.
  const bool toError = NamesStandardOutput(options.json) || NamesStandardOutput(options.pdf);
  if (!options.quiet) (toError ? err : out) << run.blocks;
  err << run.messages;
  out << run.standardOutput;
  return run.status;
}

}  // namespace gc
