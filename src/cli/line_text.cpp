/*
 * Escapes each byte one by one, so the result holds only printable ASCII and bytes from 0x80 up.
 */
#include "cli/line_text.h"

namespace gc {

std::string LineText(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\') {
      escaped += "\\\\";
    } else if (c == '\n') {
      escaped += "\\n";
    } else if (c == '\r') {
      escaped += "\\r";
    } else if (c == '\t') {
      escaped += "\\t";
    } else if (byte < 0x20 || byte == 0x7f) {
      static const char kHex[] = "0123456789abcdef";
      escaped += "\\x";
      // Example: ESC, byte 0x1b, becomes \x1b: high nibble 1, low nibble b.
      escaped += kHex[byte >> 4];
      escaped += kHex[byte & 15];
    } else {
      escaped += c;
    }
  }
  return escaped;
}

}  // namespace gc
