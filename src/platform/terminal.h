#pragma once

// Whether the program's standard streams go to a terminal, where a progress line may be drawn
// over itself.
namespace gc::platform {

enum class StandardStream { Output, Error };

bool IsTerminal(StandardStream stream);

}  // namespace gc::platform
