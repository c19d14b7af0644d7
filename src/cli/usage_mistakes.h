#pragma once

#include <optional>
#include <string>

namespace CLI {
class App;
class ParseError;
}  // namespace CLI

// How a mistake on the command line is worded, alike in every command: the subject (an option
// with the value as typed, an argument or a path), a colon, then what is wrong or expected:
//   gratingcal: process --zero 12x: expected a whole number from 0 to 9999.
// The command-line parser's own errors are put in the same words. Every such mistake is refused
// with status 2 before any work.
namespace gc {

inline constexpr int kUsageStatus = 2;

// "OPTION VALUE: WHAT".
std::string OptionMistake(const std::string& option, const std::string& value,
                          const std::string& what);

// The line the program prints for a mistake of `command` (empty for the program's own options):
// "gratingcal: COMMAND MISTAKE".
std::string UsageLine(const std::string& command, const std::string& mistake);

// A whole number from `low` to `high` in `text`; nothing when the text is not one.
std::optional<long long> WholeNumberIn(const std::string& text, long long low, long long high);

// "expected a whole number from LOW to HIGH."
std::string ExpectedWholeNumber(long long low, long long high);

// The parser's error in the program's words, as a mistake of the command `command` of `app`
// (empty when it is none): the option or argument, then what is wrong with it. The kind of value
// an option expects is taken from its description ("...: a whole number from 1 to 256.").
std::string ParserMistake(const CLI::ParseError& error, const CLI::App& app,
                          const std::string& command);

}  // namespace gc
