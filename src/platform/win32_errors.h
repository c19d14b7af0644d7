#pragma once

#include <system_error>

namespace gc::platform {

// A Windows error as the portable condition it stands for (so that its message reads as on
// other systems and it compares equal to std::errc values); the system's own code otherwise.
std::error_code WindowsError(unsigned long code);
std::error_code LastWindowsError();

}  // namespace gc::platform
