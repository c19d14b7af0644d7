/*
 * Checks NonFiniteFigure against a table of texts: it should return the first non-finite figure as
 * printed, sign included, and nothing for finite figures, ordinary words or empty text.
 */
#include "shell/finite_figures.h"

#include <gtest/gtest.h>

namespace gc {
namespace {

TEST(NonFiniteFigure, FindsWhatPrintfAndPicturesPrintForNonFiniteValues) {
  const struct {
    const char* text;
    const char* found;  // nullptr: every figure finite
  } cases[] = {
      {" 3066.12  3109.42  0.3451", nullptr},
      {"Rayleigh  Ozone weighting: information", nullptr},  // words that only hold the letters
      {"  nan  1.0", "nan"},
      {"1.0 -nan", "-nan"},
      {"3066.12  INF", "INF"},
      {"x=-INF;", "-INF"},
      {"+Infinity", "+Infinity"},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    const auto found = NonFiniteFigure(c.text);
    // The message after EXPECT_FALSE is built only when the check fails, so *found is dereferenced
    // only when it holds a value.
    if (c.found)
      EXPECT_EQ(found.value_or("(none)"), c.found) << c.text;
    else
      EXPECT_FALSE(found) << c.text << " gave " << *found;
  }
}

}  // namespace
}  // namespace gc
