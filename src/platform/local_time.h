#pragma once

#include <ctime>

namespace gc::platform {

// The local calendar time of `when`, safe to call from any thread.
std::tm LocalTime(std::time_t when);

}  // namespace gc::platform
