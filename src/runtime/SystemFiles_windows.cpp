// The Windows side of SystemFiles.h: the wide-character API throughout.

#include "runtime/SystemFiles.h"

#include "runtime/IoError.h"
#include "runtime/Utf8Path.h"

#include <cstdlib>
#include <algorithm>
#include <cerrno>
#include <cwctype>
#include <utility>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace fb::rt {

namespace {

/// The errno value a Windows error stands for, for the run time's table: as
/// the C run time translates it (so a byte file says what it said when it
/// went through the C library), except that a full disk is full whichever
/// error says so, and an error the table does not know is EIO.
int errnoOf(DWORD error) {
  if (error >= ERROR_WRITE_PROTECT && error <= ERROR_SHARING_BUFFER_EXCEEDED) return EACCES;
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_NO_MORE_FILES:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_CURRENT_DIRECTORY:
    case ERROR_NETWORK_ACCESS_DENIED:
    case ERROR_CANNOT_MAKE:
    case ERROR_FAIL_I24:
    case ERROR_DRIVE_LOCKED:
    case ERROR_SEEK_ON_DEVICE:
    case ERROR_NOT_LOCKED:
    case ERROR_LOCK_FAILED: return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_TOO_MANY_OPEN_FILES: return EMFILE;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_NOT_ENOUGH_QUOTA: return ENOMEM;
    case ERROR_INVALID_HANDLE: return EBADF;
    case ERROR_INVALID_FUNCTION:
    case ERROR_INVALID_ACCESS:
    case ERROR_INVALID_DATA:
    case ERROR_INVALID_PARAMETER:
    case ERROR_INVALID_NAME:
    case ERROR_NEGATIVE_SEEK: return EINVAL;
    case ERROR_NOT_SAME_DEVICE: return EXDEV;
    case ERROR_DIR_NOT_EMPTY: return ENOTEMPTY;
    case ERROR_BROKEN_PIPE: return EPIPE;
    default: return EIO;
  }
}

/// Leaves the reason of the call that just failed in errno.
void setErrnoFromLastError() { errno = errnoOf(GetLastError()); }

HANDLE handleOf(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

/// An offset for ReadFile, WriteFile and the lock calls.
OVERLAPPED at(std::uint64_t offset) {
  OVERLAPPED place{};
  place.Offset = static_cast<DWORD>(offset);
  place.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return place;
}

/// The one byte a slot lock takes: at 2^62, past the end of any savegame, so
/// only lockers meet it.
constexpr std::uint64_t lockOffset = std::uint64_t{1} << 62;

/// The most one ReadFile or WriteFile is given.
constexpr std::size_t largestCall = std::size_t{1} << 30;

/// "\\?\UNC\server\share\…" as "\\server\share\…" and "\\?\C:\…" as "C:\…":
/// the long forms name the same files as the short ones.
std::wstring withoutLongForm(const std::wstring& path) {
  const std::wstring_view text(path);
  constexpr std::wstring_view longForm = L"\\\\?\\";
  if (!text.starts_with(longForm)) return path;
  const std::wstring_view rest = text.substr(longForm.size());
  if (rest.size() >= 4 && std::towupper(rest[0]) == L'U' && std::towupper(rest[1]) == L'N' &&
      std::towupper(rest[2]) == L'C' && rest[3] == L'\\')
    return L"\\\\" + std::wstring(rest.substr(4));
  if (rest.size() >= 2 && std::iswalpha(rest[0]) && rest[1] == L':') return std::wstring(rest);
  return path;
}

[[noreturn]] void failWithLastError(const std::string& path) {
  throw IoError::fromErrno(errnoOf(GetLastError()), path);
}

/// Nanoseconds since 1970, as on POSIX systems: a FILETIME counts tenths of
/// microseconds since 1601, which in nanoseconds would not fit 64 bits.
std::int64_t nanoseconds(const FILETIME& t) {
  ULARGE_INTEGER value;
  value.LowPart = t.dwLowDateTime;
  value.HighPart = t.dwHighDateTime;
  constexpr std::int64_t from1601To1970 = 116444736000000000;
  return (static_cast<std::int64_t>(value.QuadPart) - from1601To1970) * 100;
}

HANDLE openForLook(const std::string& path, DWORD access) {
  return CreateFileW(toFsPath(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

}  // namespace

// ---------------------------------------------------------------------------
// NativeFile

NativeFile::NativeFile(const std::string& path, Open how) noexcept {
  DWORD access = GENERIC_READ;
  DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
  DWORD disposition = OPEN_EXISTING;
  switch (how) {
    case Open::Read: break;
    case Open::Lock: share |= FILE_SHARE_DELETE; break;
    case Open::ReadWrite: access |= GENERIC_WRITE; break;
    case Open::Create:
      access |= GENERIC_WRITE;
      disposition = CREATE_ALWAYS;
      break;
    case Open::CreateNew:  // never opens what is there, a link included
      access |= GENERIC_WRITE;
      disposition = CREATE_NEW;
      break;
  }
  const HANDLE handle =
      CreateFileW(toFsPath(path).c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    setErrnoFromLastError();
    return;
  }
  handle_ = reinterpret_cast<std::intptr_t>(handle);
}

NativeFile::~NativeFile() {
  if (handle_ != -1) CloseHandle(handleOf(handle_));
}

NativeFile::NativeFile(NativeFile&& other) noexcept : handle_(std::exchange(other.handle_, -1)) {}

NativeFile& NativeFile::operator=(NativeFile&& other) noexcept {
  if (this != &other) {
    if (handle_ != -1) CloseHandle(handleOf(handle_));
    handle_ = std::exchange(other.handle_, -1);
  }
  return *this;
}

bool NativeFile::isRegular() const noexcept {
  if (GetFileType(handleOf(handle_)) != FILE_TYPE_DISK) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  return GetFileInformationByHandle(handleOf(handle_), &info) &&
         (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

std::int64_t NativeFile::size() const noexcept {
  LARGE_INTEGER length;
  if (!GetFileSizeEx(handleOf(handle_), &length)) {
    setErrnoFromLastError();
    return -1;
  }
  return static_cast<std::int64_t>(length.QuadPart);
}

std::int64_t NativeFile::readAt(std::uint64_t offset, std::span<std::uint8_t> out) noexcept {
  std::size_t n = 0;
  while (n < out.size()) {
    OVERLAPPED place = at(offset + n);
    DWORD got = 0;
    const auto chunk = static_cast<DWORD>(std::min(out.size() - n, largestCall));
    if (!ReadFile(handleOf(handle_), out.data() + n, chunk, &got, &place)) {
      if (GetLastError() == ERROR_HANDLE_EOF) break;
      setErrnoFromLastError();
      return -1;
    }
    if (got == 0) break;
    n += got;
  }
  return static_cast<std::int64_t>(n);
}

std::size_t NativeFile::writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) noexcept {
  std::size_t written = 0;
  while (written < bytes.size()) {
    OVERLAPPED place = at(offset + written);
    DWORD n = 0;
    const auto chunk = static_cast<DWORD>(std::min(bytes.size() - written, largestCall));
    if (!WriteFile(handleOf(handle_), bytes.data() + written, chunk, &n, &place)) {
      setErrnoFromLastError();
      break;
    }
    if (n == 0) break;
    written += n;
  }
  return written;
}

bool NativeFile::resize(std::uint64_t length) noexcept {
  LARGE_INTEGER end;
  end.QuadPart = static_cast<LONGLONG>(length);
  if (SetFilePointerEx(handleOf(handle_), end, nullptr, FILE_BEGIN) && SetEndOfFile(handleOf(handle_))) return true;
  setErrnoFromLastError();
  return false;
}

NativeFile::LockTry NativeFile::tryLock() noexcept {
  OVERLAPPED place = at(lockOffset);
  if (LockFileEx(handleOf(handle_), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &place))
    return LockTry::Taken;
  const DWORD error = GetLastError();
  if (error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION) return LockTry::Unsupported;
  return LockTry::Busy;
}

void NativeFile::unlock() noexcept {
  OVERLAPPED place = at(lockOffset);
  UnlockFileEx(handleOf(handle_), 0, 1, 0, &place);
}

bool NativeFile::close() noexcept {
  if (handle_ == -1) return true;
  if (CloseHandle(handleOf(std::exchange(handle_, -1)))) return true;
  setErrnoFromLastError();
  return false;
}

// ---------------------------------------------------------------------------
// Paths

std::string canonicalFolder(const std::string& path) {
  // The system's own rules for a full path (the current folder, a drive's
  // current folder for "C:cm2", "." and "..", "/" for "\", a share as the
  // root of a UNC path), not std::filesystem's: MinGW's library reads
  // \\server\share\cm2 as a folder "server" below the current drive's root
  // and makes it "\server\share\cm2" on the way.
  const std::wstring given = withoutLongForm(toFsPath(path).wstring());
  std::wstring full(MAX_PATH, L'\0');
  DWORD length = GetFullPathNameW(given.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  if (length >= full.size()) {
    full.resize(length);
    length = GetFullPathNameW(given.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  }
  if (length == 0 || length >= full.size()) failWithLastError(path);
  full.resize(length);
  const DWORD attributes = GetFileAttributesW(full.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) failWithLastError(path);
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) throw IoError(io_code::invalidFilename, path);
  while (!full.empty() && full.back() == L'\\') full.pop_back();
  return fromFsPath(full + L'\\');
}

std::string pathKey(std::string canonical) {
  for (char& c : canonical)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return canonical;
}

void replaceWith(const std::string& temporary, const std::string& path) {
  if (!MoveFileExW(toFsPath(temporary).c_str(), toFsPath(path).c_str(), MOVEFILE_REPLACE_EXISTING))
    failWithLastError(path);
}

// ---------------------------------------------------------------------------
// Looks, syncs, renames, processes

FileStamp fileStamp(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(toFsPath(path).c_str(), GetFileExInfoStandard, &data)) {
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
  const HANDLE handle = openForLook(path, 0);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool ok = GetFileInformationByHandle(handle, &info);
  CloseHandle(handle);
  if (!ok) return std::nullopt;
  return FileIdentity{info.dwVolumeSerialNumber,
                      (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

void syncFile(const std::string& path) {
  crashPoint();
  const HANDLE handle = openForLook(path, GENERIC_WRITE);
  if (handle == INVALID_HANDLE_VALUE) failWithLastError(path);
  const bool ok = FlushFileBuffers(handle);
  const DWORD error = GetLastError();
  CloseHandle(handle);
  if (!ok) throw IoError::fromErrno(errnoOf(error), path);
}

void syncDirectory(const std::string&) { crashPoint(); }

void renameFile(const std::string& from, const std::string& to) {
  crashPoint();
  if (!MoveFileExW(toFsPath(from).c_str(), toFsPath(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    failWithLastError(to);
}

int currentProcessId() { return static_cast<int>(GetCurrentProcessId()); }

bool processRunning(int pid) {
  if (pid <= 0) return false;
  const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
  if (process == nullptr) return GetLastError() == ERROR_ACCESS_DENIED;
  DWORD code = 0;
  const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
  CloseHandle(process);
  return running;
}

AppendFile::AppendFile(std::string path) : path_(std::move(path)) {
  // CREATE_NEW never opens an existing file or link.
  const HANDLE handle = CreateFileW(toFsPath(path_).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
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
  if (!CloseHandle(reinterpret_cast<HANDLE>(std::exchange(handle_, -1)))) failWithLastError(path_);
}

[[noreturn]] void stopDead() {
  TerminateProcess(GetCurrentProcess(), 137);
  std::abort();  // not reached: TerminateProcess of this process does not return
}

}  // namespace fb::rt
