// Windows error codes as portable ones.
#include <windows.h>

#include "platform/win32_errors.h"

namespace gc::platform {

// Each listed Windows code becomes a generic_category std::errc. Several codes can share one
// condition, and ERROR_SUCCESS gives an empty code.
std::error_code WindowsError(unsigned long code) {
  using std::errc;
  // Every case that breaks assigns this first; the others return directly.
  errc portable;
  switch (code) {
    case ERROR_SUCCESS:
      return {};
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
      portable = errc::no_such_file_or_directory;
      break;
    case ERROR_ACCESS_DENIED:
    // Sharing and lock conflicts read as EACCES, as a refused open does on POSIX.
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      portable = errc::permission_denied;
      break;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      portable = errc::file_exists;
      break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      portable = errc::no_space_on_device;
      break;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_PARAMETER:
      portable = errc::invalid_argument;
      break;
    case ERROR_FILENAME_EXCED_RANGE:
      portable = errc::filename_too_long;
      break;
    case ERROR_WRITE_PROTECT:
      portable = errc::read_only_file_system;
      break;
    case ERROR_DIRECTORY:
      portable = errc::not_a_directory;
      break;
    // These match the ENXIO that a POSIX open of a FIFO with no reader gives.
    case ERROR_PIPE_BUSY:
    case ERROR_PIPE_NOT_CONNECTED:
      portable = errc::no_such_device_or_address;
      break;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      portable = errc::broken_pipe;
      break;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      portable = errc::not_enough_memory;
      break;
    default:
      // Codes outside the list keep their number under system_category, whose message comes from
      // the system.
      return {static_cast<int>(code), std::system_category()};
  }
  return std::make_error_code(portable);
}

// GetLastError is per-thread and overwritten by later calls, so this must follow the failing call
// directly.
std::error_code LastWindowsError() {
  return WindowsError(::GetLastError());
}

}  // namespace gc::platform
