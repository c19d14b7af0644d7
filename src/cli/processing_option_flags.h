#pragma once

namespace CLI {
class App;
}

// The options that say how a test is loaded and processed, as `process` and `campaign` share
// them: the day filter, ZERO, cal step, step range, mode, cross-sections, ozone temperature, the
// line data file's lines, an old constants file, unchecked cells, "MK O3" presses and the answer
// to step warnings.
namespace gc {

struct ProcessOptions;

void AddProcessingOptions(CLI::App& cmd, ProcessOptions& o);

}  // namespace gc
