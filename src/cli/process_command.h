#pragma once

#include <iosfwd>

#include "cli/process_options.h"
#include "cli/test_run.h"

// `gratingcal process DIR [options]`: what an operator does in the window, headless. Start from
// the window's design defaults, load every scan file of DIR in the file list's order, apply the
// options as if typed or clicked, Process, then Save.
namespace gc {

// Runs the command; returns the exit status (0 done, 1 an error stopped the run, 2 bad usage).
// `renderReport` draws the calibration report of --pdf.
int RunProcessCommand(const ProcessOptions& options, std::ostream& out, std::ostream& err,
                      const ReportRenderer& renderReport = {});

}  // namespace gc
