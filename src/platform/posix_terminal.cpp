// Terminals on POSIX systems.
#include <unistd.h>

#include "platform/terminal.h"

namespace gc::platform {

bool IsTerminal(StandardStream stream) {
  return ::isatty(stream == StandardStream::Output ? STDOUT_FILENO : STDERR_FILENO) == 1;
}

void SetUpStandardStreams() {}

}  // namespace gc::platform
