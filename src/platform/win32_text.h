#pragma once

// UTF-8, the program's text, to and from the UTF-16 of Windows' wide-character calls. Used by
// the win32_*.cpp files only.
#include <string>
#include <string_view>

#include "platform/paths.h"

namespace gc::platform {

std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);

// A path for the wide-character calls: a long one (248 characters or more) made full and given
// the prefix \\?\ that lifts the limit of MAX_PATH; a shorter one as it stands.
std::wstring WidePath(std::string_view utf8);

}  // namespace gc::platform
