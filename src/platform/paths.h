#pragma once

// The program keeps paths as UTF-8 text. These turn such text into a std::filesystem::path and
// back, alike on every system: on Windows a path made from a plain std::string would take its
// bytes one by one as characters (and give UTF-8 back), which garbles any name beyond ASCII.
#include <filesystem>
#include <string>
#include <string_view>

namespace gc::platform {

std::filesystem::path PathOf(std::string_view utf8);

std::string TextOf(const std::filesystem::path& path);

// Whether the system keeps device names (CON, NUL, COM1, ...) from every folder: Windows does.
bool DeviceNamesReserved();

}  // namespace gc::platform
