// Local time on POSIX systems.
#include "platform/local_time.h"

namespace gc::platform {

std::tm LocalTime(std::time_t when) {
  std::tm local{};
  ::localtime_r(&when, &local);
  return local;
}

}  // namespace gc::platform
