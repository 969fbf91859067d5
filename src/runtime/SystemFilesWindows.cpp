/*
 * Does the looks, syncs, renames, process checks and appends with Win32 calls. Paths pass through
 * toFsPath to reach the wide-character functions, and Windows error codes pass through errnoOf, so
 * an IoError is built from errno values as on POSIX systems. Syncs, renames and appends call
 * crashPoint first, and even the folder sync, which does nothing else here, counts as a step.
 * AppendFile stores its HANDLE as an integer, with -1 for a closed file.
 */
#include "runtime/SystemFiles.h"

#include "runtime/IoError.h"
#include "runtime/Utf8Path.h"

#include <cstdlib>
#include <algorithm>
#include <cerrno>
#include <utility>

#include <windows.h>

namespace fb::rt {

namespace {

/// The errno value a Windows error stands for, for the run time's table.
int errnoOf(DWORD error) {
  // Several codes share one errno: a missing folder reads as a missing file, and a file held open
  // by another program as access denied. A code not listed becomes EIO.
  switch (error) {
    case ERROR_FILE_NOT_FOUND: return ENOENT;
    case ERROR_PATH_NOT_FOUND: return ENOENT;
    case ERROR_ACCESS_DENIED: return EACCES;
    case ERROR_SHARING_VIOLATION: return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_TOO_MANY_OPEN_FILES: return EMFILE;
    default: return EIO;
  }
}

[[noreturn]] void failWithLastError(const std::string& path) { throw IoError::fromErrno(errnoOf(GetLastError()), path); }

/// Nanoseconds since 1970, as on POSIX systems: a FILETIME counts tenths of
/// microseconds since 1601, which in nanoseconds would not fit 64 bits.
std::int64_t nanoseconds(const FILETIME& t) {
  ULARGE_INTEGER value;
  value.LowPart = t.dwLowDateTime;
  value.HighPart = t.dwHighDateTime;
  constexpr std::int64_t from1601To1970 = 116444736000000000;
  // The offset is taken off before the multiplication to keep the product in range. A time
  // 10,000,000 ticks after the start of 1970 gives 10,000,000 * 100 = 1,000,000,000, which is one
  // second.
  return (static_cast<std::int64_t>(value.QuadPart) - from1601To1970) * 100;
}

// Sharing everything keeps this short look from failing other programs' opens, renames or deletes.
// FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a folder as well as a file.
HANDLE openForLook(const std::string& path, DWORD access) {
  return CreateFileW(toFsPath(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

}  // namespace

FileStamp fileStamp(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(toFsPath(path).c_str(), GetFileExInfoStandard, &data)) {
    // The code is read at once, since a later system call may replace it.
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return {};
    throw IoError::fromErrno(errnoOf(error), path);
  }
  ULARGE_INTEGER size;
  size.LowPart = data.nFileSizeLow;
  size.HighPart = data.nFileSizeHigh;
  const bool regular = (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
  // Windows keeps no change time apart from the write time.
  return {true, regular, size.QuadPart, nanoseconds(data.ftLastWriteTime), nanoseconds(data.ftLastWriteTime)};
}

std::optional<FileIdentity> fileIdentity(const std::string& path) {
  // Access 0 asks for attributes only, so the look works even where the contents may not be read.
  const HANDLE handle = openForLook(path, 0);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool ok = GetFileInformationByHandle(handle, &info);
  CloseHandle(handle);
  if (!ok) return std::nullopt;
  // The two halves form one 64-bit index: high 1 and low 2 give 4294967298.
  return FileIdentity{info.dwVolumeSerialNumber,
                      (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

void syncFile(const std::string& path) {
  crashPoint();
  // FlushFileBuffers needs a handle with write access, so syncing a read-only file fails here.
  const HANDLE handle = openForLook(path, GENERIC_WRITE);
  if (handle == INVALID_HANDLE_VALUE) failWithLastError(path);
  const bool ok = FlushFileBuffers(handle);
  // Saved before CloseHandle, which may change the last error.
  const DWORD error = GetLastError();
  CloseHandle(handle);
  if (!ok) throw IoError::fromErrno(errnoOf(error), path);
}

void syncDirectory(const std::string&) { crashPoint(); }

void renameFile(const std::string& from, const std::string& to) {
  crashPoint();
  // MOVEFILE_WRITE_THROUGH holds the call until the move has reached the disk, which is why
  // syncDirectory has nothing to flush.
  if (!MoveFileExW(toFsPath(from).c_str(), toFsPath(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    failWithLastError(to);
}

int currentProcessId() { return static_cast<int>(GetCurrentProcessId()); }

bool processRunning(int pid) {
  if (pid <= 0) return false;
  const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
  // Access denied shows that the process exists. Other errors count as not running.
  if (process == nullptr) return GetLastError() == ERROR_ACCESS_DENIED;
  DWORD code = 0;
  // A process that has ended can still be opened while someone holds a handle to it, so its exit
  // code is checked too.
  const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
  CloseHandle(process);
  return running;
}

AppendFile::AppendFile(std::string path) : path_(std::move(path)) {
  // CREATE_NEW never opens an existing file or link.
  const HANDLE handle = CreateFileW(toFsPath(path_).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  // With FILE_APPEND_DATA as the only write right, the system puts each write at the end of the
  // file. Others may read it meanwhile but not open it for writing.
  if (handle == INVALID_HANDLE_VALUE) failWithLastError(path_);
  handle_ = reinterpret_cast<std::intptr_t>(handle);
}

AppendFile::~AppendFile() {
  if (handle_ != -1) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

void AppendFile::append(std::span<const std::uint8_t> bytes) {
  crashPoint();
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD written = 0;
    // WriteFile takes a 32-bit count, so large data goes in pieces of at most 1 GiB: 2.5 GiB takes
    // two full pieces and one of half a GiB.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
    if (!WriteFile(reinterpret_cast<HANDLE>(handle_), bytes.data() + done, chunk, &written, nullptr) || written == 0)
      failWithLastError(path_);
    done += written;
  }
}

void AppendFile::sync() {
  crashPoint();
  if (!FlushFileBuffers(reinterpret_cast<HANDLE>(handle_))) failWithLastError(path_);
}

void AppendFile::close() {
  if (handle_ == -1) return;
  // The member is cleared before the handle is closed, so the destructor cannot close it a second
  // time.
  if (!CloseHandle(reinterpret_cast<HANDLE>(std::exchange(handle_, -1)))) failWithLastError(path_);
}

[[noreturn]] void stopDead() {
  TerminateProcess(GetCurrentProcess(), 137);
  std::abort();  // not reached: TerminateProcess of this process does not return
}

}  // namespace fb::rt
