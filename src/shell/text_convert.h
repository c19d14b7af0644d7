#pragma once

#include <string>

#include "shell/error.h"

// Conversion of the texts of the window's fields into numbers, made where and when a value is
// used. A text that does not convert stops the command in progress with an Error of kind
// Conversion whose message names the text.
namespace gc {

// A whole number: optional blanks, an optional sign, decimal digits, optional blanks.
int ToInteger(const std::string& text);
// A decimal number: optional blanks, sign, digits with an optional point and exponent.
// Infinity and not-a-number texts are refused.
double ToDecimal(const std::string& text);

}  // namespace gc
