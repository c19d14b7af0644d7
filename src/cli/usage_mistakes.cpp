/*
 * Rewords command-line mistakes into one form, a subject, a colon, then what is wrong or expected,
 * both for the program's own checks and for the parser's errors. ParserMistake picks the command
 * whose options the error concerns, then dispatches on the error's class to a rewriter that pulls
 * names, values and counts out of the parser's message text. Any text a rewriter does not
 * recognise falls back to the message itself with its first letter lowered and a full stop added.
 * WholeNumberIn and ExpectedWholeNumber pair up for values checked by hand, and UsageLine prefixes
 * the program's name.
 */
#include "cli/usage_mistakes.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstddef>
#include <vector>

namespace gc {

namespace {

// Matches only at position 0, so the same text further in does not count.
bool StartsWith(const std::string& text, const std::string& start) {
  return text.rfind(start, 0) == 0;
}

// The part of `text` after `marker`, or nothing.
std::optional<std::string> After(const std::string& text, const std::string& marker) {
  const auto at = text.find(marker);
  if (at == std::string::npos) return std::nullopt;
  return text.substr(at + marker.size());
}

// Splits on spaces only: runs of spaces give no empty words, and other white space stays inside a
// word.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if (c == ' ') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

// What an option expects, from its description's first sentence ("Worker threads: a whole
// number from 1 to 256. Default: ..." gives "a whole number from 1 to 256").
std::string ExpectedKind(const CLI::App* command, const std::string& name) {
  // A null command or a name the command does not have gives the generic "another value".
  const CLI::Option* option = command ? command->get_option_no_throw(name) : nullptr;
  if (!option) return "another value";
  // An option with no type name takes no value.
  if (option->get_type_name().empty()) return "no value: it is a switch";
  const std::string& description = option->get_description();
  // Cuts at the first ". ", then takes what follows the last ": " of that sentence; with no ". "
  // the whole description is used and a closing full stop is dropped.
  const std::string sentence = description.substr(0, description.find(". "));
  const auto colon = sentence.rfind(": ");
  std::string kind =
      colon == std::string::npos ? "a " + option->get_type_name() : sentence.substr(colon + 2);
  if (!kind.empty() && kind.back() == '.') kind.pop_back();
  return kind;
}

std::string Lowered(std::string text) {
  // Only an ASCII capital at the start is lowered, by the fixed offset of 32; an empty text stays
  // empty and gets no full stop.
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = static_cast<char>(text[0] + 32);
  if (!text.empty() && text.back() != '.') text += '.';
  return text;
}

std::string ExtrasMistake(const std::string& text) {
  // The parser lists the arguments last first.
  const std::vector<std::string> extras = Words(After(text, "expected: ").value_or(text));
  if (extras.empty()) return Lowered(text);
  // Because the parser lists the last argument first, the back of the list is the first extra the
  // user typed, e.g. "c b -q" gives "-q: no such option (and 2 more)."
  const std::string& first = extras.back();
  std::string mistake =
      first +
      (StartsWith(first, "-") && first.size() > 1 ? ": no such option" : ": an argument too many");
  if (extras.size() > 1) mistake += " (and " + std::to_string(extras.size() - 1) + " more)";
  return mistake + ".";
}

std::string MismatchMistake(const std::string& text) {
  // "NAME: 1 required TYPE missing", "NAME: At Most 1 required but received 2", "NAME: At least
  // 1 required but received 0", "Expected exactly 1 arguments to NAME, got 2".
  if (const auto rest = After(text, "Expected exactly ")) {
    // "Expected exactly 1 arguments to --zero, got 2" gives rest "1 arguments to --zero, got 2";
    // 14 and 6 are the lengths of " arguments to " and ", got ", so the result is "--zero: takes 1
    // value(s), got 2."
    const auto to = rest->find(" arguments to ");
    const auto got = rest->rfind(", got ");
    if (to != std::string::npos && got != std::string::npos && got > to)
      return rest->substr(to + 14, got - to - 14) + ": takes " + rest->substr(0, to) +
             " value(s), got " + rest->substr(got + 6) + ".";
  }
  const auto colon = text.find(": ");
  if (colon == std::string::npos) return Lowered(text);
  const std::string name = text.substr(0, colon), detail = text.substr(colon + 2);
  if (const auto received = After(detail, "At Most 1 required but received "))
    return name + ": given " + *received + " times; give it once.";
  if (After(detail, " was given a disallowed flag override") || StartsWith(detail, "At least"))
    return name + ": " + Lowered(detail);
  // The size check keeps a detail of exactly " missing" out; 18 is the length of " required " plus
  // " missing", so "1 required INT missing" yields the type "INT".
  if (detail.size() > 8 && detail.compare(detail.size() - 8, 8, " missing") == 0) {
    const auto required = detail.find(" required ");
    const std::string type = required == std::string::npos
                                 ? ""
                                 : detail.substr(required + 10, detail.size() - 18 - required);
    return name + ": its value" + (type.empty() ? "" : " (" + type + ")") + " is missing.";
  }
  return name + ": " + Lowered(detail);
}

std::string ConversionMistake(const std::string& text, const CLI::App* command) {
  // "Could not convert: --zero = 12x" splits at " = " into the option and the value as typed, and
  // the expected kind is read from that option's description.
  if (const auto rest = After(text, "Could not convert: ")) {
    const auto equals = rest->find(" = ");
    if (equals != std::string::npos) {
      const std::string name = rest->substr(0, equals);
      return OptionMistake(name, rest->substr(equals + 3),
                           "expected " + ExpectedKind(command, name) + ".");
    }
  }
  const auto colon = text.find(": ");
  if (colon != std::string::npos && (After(text, "too many inputs for a flag") ||
                                     After(text, "Should be true/false or a number")))
    return text.substr(0, colon) + ": takes no value.";
  return Lowered(text);
}

}  // namespace

std::string OptionMistake(const std::string& option, const std::string& value,
                          const std::string& what) {
  return option + " " + value + ": " + what;
}

std::string UsageLine(const std::string& command, const std::string& mistake) {
  return "gratingcal: " + (command.empty() ? "" : command + " ") + mistake;
}

std::optional<long long> WholeNumberIn(const std::string& text, long long low, long long high) {
  const char* first = text.data();
  const char* last = text.data() + text.size();
  // from_chars takes no plus sign, so one leading plus is stepped over; "+12" in 0 to 9999 gives
  // 12.
  if (first != last && *first == '+') ++first;
  long long value = 0;
  const auto [end, ec] = std::from_chars(first, last, value);
  // The whole text must be the number: "12x" stops early, an empty text or a lone sign fails, and
  // a value beyond long long gives an error code, all refused alike.
  if (first == last || ec != std::errc() || end != last || value < low || value > high)
    return std::nullopt;
  return value;
}

std::string ExpectedWholeNumber(long long low, long long high) {
  return "expected a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
         ".";
}

std::string ParserMistake(const CLI::ParseError& error, const CLI::App& app,
                          const std::string& command) {
  const CLI::App* cmd = &app;
  // Every subcommand is searched by name; an unknown or empty name leaves the program's own App,
  // whose option descriptions are then read.
  if (!command.empty())
    for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; }))
      if (sub->get_name() == command) cmd = sub;
  const std::string text = error.what();
  if (dynamic_cast<const CLI::ExtrasError*>(&error)) return ExtrasMistake(text);
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error)) return MismatchMistake(text);
  if (dynamic_cast<const CLI::ConversionError*>(&error)) return ConversionMistake(text, cmd);
  if (dynamic_cast<const CLI::RequiredError*>(&error)) {
    // "--out is required" becomes "--out: missing."
    if (const auto at = text.find(" is required"); at != std::string::npos)
      return text.substr(0, at) + ": missing.";
  }
  if (dynamic_cast<const CLI::ValidationError*>(&error)) {
    const auto colon = text.find(": ");
    if (colon != std::string::npos)
      return text.substr(0, colon) + ": " + Lowered(text.substr(colon + 2));
  }
  return Lowered(text);
}

}  // namespace gc
