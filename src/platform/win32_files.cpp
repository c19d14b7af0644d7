// The file layer's operating-system part on Windows. Paths arrive in UTF-8 and go to the wide
// calls. A writer's lock is a byte-range lock (LockFileEx) on one byte far beyond any file's end,
// so it marks the file as being written without keeping readers from its contents.
#include <windows.h>

#include <thread>

#include "platform/files.h"
#include "platform/win32_errors.h"
#include "platform/win32_text.h"

namespace gc::platform {

namespace {

constexpr auto kPoll = std::chrono::milliseconds(20);
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE H(const File& file) {
  return reinterpret_cast<HANDLE>(file.handle());
}

File Opened(HANDLE handle) {
  return File(handle == INVALID_HANDLE_VALUE ? File::kNone
                                             : reinterpret_cast<File::Handle>(handle));
}

File Open(const std::string& path, DWORD access, DWORD disposition, DWORD flags = 0) {
  return Opened(::CreateFileW(WidePath(path).c_str(), access, kShareAll, nullptr, disposition,
                              flags | FILE_ATTRIBUTE_NORMAL, nullptr));
}

bool Missing(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

std::chrono::system_clock::time_point TimeOf(const FILETIME& time) {
  // 100 ns ticks since 1601-01-01; the system clock counts from 1970-01-01.
  constexpr std::int64_t kTicksTo1970 = 116444736000000000LL;
  const std::int64_t ticks =
      (static_cast<std::int64_t>(time.dwHighDateTime) << 32 | time.dwLowDateTime) - kTicksTo1970;
  return std::chrono::system_clock::time_point(
      std::chrono::duration_cast<std::chrono::system_clock::duration>(
          std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>(ticks)));
}

NodeKind KindOfHandle(HANDLE handle, DWORD attributes) {
  switch (::GetFileType(handle)) {
    case FILE_TYPE_CHAR:
      return NodeKind::CharacterDevice;
    case FILE_TYPE_PIPE:
      return NodeKind::Pipe;
    case FILE_TYPE_DISK:
      return attributes & FILE_ATTRIBUTE_DIRECTORY ? NodeKind::Directory : NodeKind::Regular;
    default:
      return NodeKind::Other;
  }
}

LockResult LockByte(HANDLE handle) {
  OVERLAPPED where{};
  where.Offset = MAXDWORD;
  where.OffsetHigh = MAXDWORD >> 1;
  if (::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &where))
    return LockResult::Locked;
  switch (::GetLastError()) {
    case ERROR_LOCK_VIOLATION:
    case ERROR_IO_PENDING:
      return LockResult::Busy;
    case ERROR_INVALID_FUNCTION:
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_PARAMETER:
    case ERROR_INVALID_HANDLE:
    case ERROR_ACCESS_DENIED:
      return LockResult::Unsupported;
    default:
      return LockResult::Failed;
  }
}

}  // namespace

File::~File() {
  if (handle_ != kNone) ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

std::error_code File::Close() {
  const HANDLE handle = reinterpret_cast<HANDLE>(std::exchange(handle_, kNone));
  return ::CloseHandle(handle) ? std::error_code() : LastWindowsError();
}

// Windows has no file name for standard output; "-" names it.
bool NamesStandardOutput(const std::string&) {
  return false;
}

bool NamesOpenDescriptor(const std::string&) {
  return false;
}

bool NamesDescriptorPath(const std::string&) {
  return false;
}

// NTFS, FAT and ReFS take names of 255 UTF-16 units.
std::size_t NameLimit(const std::string&) {
  return 255;
}

std::size_t NameLength(const std::string& name) {
  return Wide(name).size();
}

std::error_code Inspect(const std::string& path, bool followLinks, Node& node) {
  node = Node{};
  const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (followLinks ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
  const File file = Opened(::CreateFileW(WidePath(path).c_str(), FILE_READ_ATTRIBUTES, kShareAll,
                                         nullptr, OPEN_EXISTING, flags, nullptr));
  if (!file.IsOpen()) {
    const DWORD error = ::GetLastError();
    return Missing(error) ? std::error_code() : WindowsError(error);
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(H(file), &info)) {
    node.kind = KindOfHandle(H(file), 0);  // a device or pipe has no such information
    return node.kind == NodeKind::Other ? LastWindowsError() : std::error_code();
  }
  node.kind = KindOfHandle(H(file), info.dwFileAttributes);
  node.device = info.dwVolumeSerialNumber;
  node.inode = static_cast<std::uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
  node.modified = TimeOf(info.ftLastWriteTime);
  if (!followLinks && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    std::error_code ec;
    const std::filesystem::path target = std::filesystem::read_symlink(PathOf(path), ec);
    if (!ec) {
      node.kind = NodeKind::SymbolicLink;
      node.linkTarget = Utf8(target.wstring());
    }
  }
  return {};
}

std::error_code CreateNewFile(const std::string& path, File& file) {
  file = Open(path, GENERIC_WRITE, CREATE_NEW);
  if (!file.IsOpen()) return LastWindowsError();
  LockByte(H(file));  // a file system without locks goes without
  return {};
}

std::error_code OpenInPlace(const std::string& path, std::chrono::milliseconds readerWait,
                            File& file) {
  const auto deadline = std::chrono::steady_clock::now() + readerWait;
  for (;;) {
    file = Open(path, GENERIC_WRITE, OPEN_EXISTING);
    if (file.IsOpen() || ::GetLastError() != ERROR_PIPE_BUSY ||
        std::chrono::steady_clock::now() > deadline)
      break;
    ::WaitNamedPipeW(WidePath(path).c_str(), static_cast<DWORD>(kPoll.count()));
  }
  if (!file.IsOpen()) return LastWindowsError();
  if (::GetFileType(H(file)) == FILE_TYPE_DISK) {
    LARGE_INTEGER zero{};
    ::SetFilePointerEx(H(file), zero, nullptr, FILE_END);  // appended to, as on POSIX
  }
  return {};
}

std::error_code WriteAll(File& file, std::string_view bytes) {
  const char* data = bytes.data();
  std::size_t size = bytes.size();
  while (size > 0) {
    const DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!::WriteFile(H(file), data, chunk, &written, nullptr)) return LastWindowsError();
    if (written == 0) return std::make_error_code(std::errc::io_error);
    data += written;
    size -= written;
  }
  return {};
}

// A new file takes the access rights its directory passes on; Windows has no mode bits to copy.
std::error_code TakeModeAndOwner(File&, const std::string&) {
  return {};
}

std::error_code Sync(File& file) {
  if (::FlushFileBuffers(H(file))) return {};
  // Directories, consoles and devices take no flush: a replace's entry is written through by the
  // rename itself.
  const DWORD error = ::GetLastError();
  if (error == ERROR_INVALID_HANDLE || error == ERROR_ACCESS_DENIED ||
      error == ERROR_INVALID_FUNCTION)
    return {};
  return WindowsError(error);
}

std::error_code OpenDirectory(const std::string& path, File& directory) {
  directory = Opened(::CreateFileW(WidePath(path).c_str(), GENERIC_READ, kShareAll, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  return directory.IsOpen() ? std::error_code() : LastWindowsError();
}

LockResult TryLock(File& file) {
  return LockByte(H(file));
}

LockResult TryLockPath(const std::string& path) {
  File file = Open(path, GENERIC_READ, OPEN_EXISTING);
  if (!file.IsOpen())
    return ::GetLastError() == ERROR_SHARING_VIOLATION ? LockResult::Busy : LockResult::Failed;
  return LockByte(H(file));
}

std::error_code RemoveFile(const std::string& path) {
  return ::DeleteFileW(WidePath(path).c_str()) ? std::error_code() : LastWindowsError();
}

std::error_code ListDirectory(const std::string& directory, std::vector<std::string>& names) {
  names.clear();
  WIN32_FIND_DATAW entry;
  const std::string pattern =
      directory +
      (directory.empty() || directory.back() == '/' || directory.back() == '\\' ? "*" : "\\*");
  const HANDLE find = ::FindFirstFileW(WidePath(pattern).c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_NOT_FOUND ? std::error_code() : WindowsError(error);
  }
  do {
    const std::string name = Utf8(entry.cFileName);
    if (name != "." && name != "..") names.push_back(name);
  } while (::FindNextFileW(find, &entry));
  const DWORD error = ::GetLastError();
  ::FindClose(find);
  return error == ERROR_NO_MORE_FILES ? std::error_code() : WindowsError(error);
}

std::vector<std::string> DirectoryEntries(const std::string& directory) {
  std::vector<std::string> names;
  ListDirectory(directory, names);
  return names;
}

long CurrentProcess() {
  return static_cast<long>(::GetCurrentProcessId());
}

bool ProcessGone(long process) {
  const HANDLE handle = ::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE,
                                      static_cast<DWORD>(process));
  if (!handle) return ::GetLastError() == ERROR_INVALID_PARAMETER;  // no process of that number
  const bool gone = ::WaitForSingleObject(handle, 0) == WAIT_OBJECT_0;
  ::CloseHandle(handle);
  return gone;
}

// Windows cannot hand the renames to a process that outlives this one (there is no fork), so they
// run here, back to back, each written through to the disk before the next: a kill between two
// leaves the set part replaced, and the next save into the directory sweeps up the temporary
// files of the rest.
RenameOutcome RenameDetached(const std::vector<std::pair<std::string, std::string>>& renames) {
  RenameOutcome result;
  for (; result.done < renames.size(); ++result.done) {
    const auto& [from, to] = renames[result.done];
    if (!::MoveFileExW(WidePath(from).c_str(), WidePath(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      result.error = LastWindowsError();
      break;
    }
  }
  return result;
}

ReadOutcome ReadRegular(const std::string& path, std::size_t limit, std::string& bytes) {
  ReadOutcome outcome;
  const DWORD attributes = ::GetFileAttributesW(WidePath(path).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    outcome.kind = NodeKind::Directory;
    return outcome;
  }
  File file = Open(path, GENERIC_READ, OPEN_EXISTING);
  if (!file.IsOpen()) {
    outcome.error = LastWindowsError();
    return outcome;
  }
  outcome.kind = KindOfHandle(H(file), 0);
  if (outcome.kind != NodeKind::Regular) return outcome;
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(H(file), &size)) {
    outcome.error = LastWindowsError();
    return outcome;
  }
  if (static_cast<unsigned long long>(size.QuadPart) > limit) {
    outcome.tooLarge = true;
    return outcome;
  }
  // Read to the end, which may lie beyond the size measured (a growing file).
  bytes.clear();
  bytes.reserve(static_cast<std::size_t>(size.QuadPart));
  char buffer[16384];
  for (;;) {
    DWORD n = 0;
    if (!::ReadFile(H(file), buffer, sizeof buffer, &n, nullptr)) {
      outcome.error = LastWindowsError();
      return outcome;
    }
    if (n == 0) return outcome;
    bytes.append(buffer, n);
    if (bytes.size() > limit) {
      outcome.tooLarge = true;
      return outcome;
    }
  }
}

}  // namespace gc::platform
