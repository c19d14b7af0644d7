#pragma once

#include <string>

namespace gc {

// The program's version, as `--version` prints it after the program's name and as the window's
// About box and the run records name it.
std::string ProgramVersion();

}  // namespace gc
