#pragma once

#include <string>

namespace gc {

// A name or message in a line of text for a terminal or a report: control characters and the
// backslash written as C escapes (\n, \t, \x1b, \\), so that it stays on its line and no escape
// sequence reaches the terminal.
std::string LineText(const std::string& text);

}  // namespace gc
