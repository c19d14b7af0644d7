/*
 * Looks up each listed drawing option in its subcommand, either to add a help note that this build
 * cannot draw or to refuse the first one given on the command line.
 */
#include "cli/drawing_options.h"

#include <CLI/CLI.hpp>

#include "cli/usage_mistakes.h"

namespace gc {

namespace {

// The drawing option `d` of `app`'s command; nothing when the command has no such option.
CLI::Option* OptionOf(const CLI::App& app, const DrawingOption& d) {
  try {
    // get_subcommand throws OptionNotFound for a command the app lacks, and get_option_no_throw
    // returns null for a missing option. Both cases come out as nullptr.
    return app.get_subcommand(d.command)->get_option_no_throw(d.option);
  } catch (const CLI::OptionNotFound&) {
    return nullptr;
  }
}

}  // namespace

void MarkDrawingOptions(CLI::App& app) {
  for (const DrawingOption& d : kDrawingOptions)
    if (CLI::Option* option = OptionOf(app, d))
      option->description(option->get_description() +
                          " Not in this build: it has no drawing module.");
}

std::optional<std::string> DrawingOptionRefusal(const CLI::App& app) {
  for (const DrawingOption& d : kDrawingOptions) {
    const CLI::Option* option = OptionOf(app, d);
    // count() is above zero only for options actually given. The order of kDrawingOptions decides
    // which one is reported when several are given.
    if (option && option->count() > 0)
      return UsageLine(d.command, std::string(d.option) +
                                      ": this build has no drawing module (charts and PDF "
                                      "reports need the window's build).");
  }
  return std::nullopt;
}

}  // namespace gc
