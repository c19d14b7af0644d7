#pragma once

#include <optional>
#include <string>

// Finding figures that are not finite numbers in a text meant for a person or a file.
namespace gc {

// The first figure of `text` that prints a value that is not a finite number ("nan", "-nan",
// "inf", "NAN", "-INF", "infinity", any letter case): a word of letters alone that is one of
// those, with its sign. Nothing when every figure is finite.
std::optional<std::string> NonFiniteFigure(const std::string& text);

}  // namespace gc
