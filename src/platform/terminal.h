#pragma once

// Whether the program's standard streams go to a terminal, where a progress line may be drawn
// over itself.
namespace gc::platform {

enum class StandardStream { Output, Error };

bool IsTerminal(StandardStream stream);

// Readies standard output and error for the program's bytes, at start-up: on Windows they are
// switched from text mode (which would add a CR before every LF) to binary, and a console to
// UTF-8. Nothing to do on POSIX systems.
void SetUpStandardStreams();

}  // namespace gc::platform
