// Local time on Windows.
#include "platform/local_time.h"

namespace gc::platform {

std::tm LocalTime(std::time_t when) {
  std::tm local{};
  ::localtime_s(&local, &when);
  return local;
}

}  // namespace gc::platform
