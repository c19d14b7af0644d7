// Arbitrary texts through the conversions of the window's fields and the number formats.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "shell/format.h"
#include "shell/text_convert.h"

// Each input is used three ways: as text for the integer conversion, as text for the decimal
// conversion and its formats, and, when it holds at least sizeof(double) bytes, as a raw double
// followed by a picture.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace gc;
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    const int i = ToInteger(text);
    // An integer that converts must come back unchanged from its own decimal text; any difference
    // traps.
    if (ToInteger(std::to_string(i)) != i) __builtin_trap();
  } catch (const Error& e) {
    // Arbitrary text may only raise conversion errors. Any other kind is rethrown so the fuzzer
    // reports it.
    if (e.kind() != ErrorKind::Conversion) throw;
  }
  try {
    const double d = ToDecimal(text);
    // A converted decimal must be finite; text that gives infinity or NaN traps.
    if (!std::isfinite(d)) __builtin_trap();
    FormatGeneral(d);
    FormatPicture(d, "####.00");
    FormatPicture(d, "##0.00");
    FormatPicture(d, "####.0   ");
  } catch (const Error& e) {
    if (e.kind() != ErrorKind::Conversion) throw;
  }
  // The leading bytes become the double, with any bit pattern including NaN and infinities. The
  // rest, cut to 16 characters, is the picture.
  if (size >= sizeof(double)) {
    double d;
    std::memcpy(&d, data, sizeof d);
    const std::string picture(reinterpret_cast<const char*>(data) + sizeof d, size - sizeof d);
    FormatPicture(d, picture.substr(0, 16));
    FormatGeneral(d);
  }
  return 0;
}
