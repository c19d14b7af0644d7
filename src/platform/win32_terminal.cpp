// Terminals on Windows: a console.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "platform/terminal.h"

namespace gc::platform {

bool IsTerminal(StandardStream stream) {
  const HANDLE handle =
      ::GetStdHandle(stream == StandardStream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  DWORD mode = 0;
  // A handle counts as a terminal only when it is valid and GetConsoleMode accepts it, so output
  // sent to a file or a pipe is not one.
  return handle && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode);
}

// Binary mode stops the C runtime from turning each \n into \r\n, and the UTF-8 code page makes
// the console show the program's UTF-8 text as written.
void SetUpStandardStreams() {
  ::_setmode(::_fileno(stdout), _O_BINARY);
  ::_setmode(::_fileno(stderr), _O_BINARY);
  ::SetConsoleOutputCP(CP_UTF8);
}

}  // namespace gc::platform
