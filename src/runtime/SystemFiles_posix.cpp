// The POSIX side of SystemFiles.h.

#include "runtime/SystemFiles.h"

#include "runtime/IoError.h"
#include "runtime/Utf8Path.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include <utility>

namespace fb::rt {

namespace {

// The seconds are widened before the multiplication, so it is done in 64 bits: 2 s and 5 ns give
// 2,000,000,005.
std::int64_t nanoseconds(const timespec& t) { return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

[[noreturn]] void failWith(int error, const std::string& path) { throw IoError::fromErrno(error, path); }

// Turns the way of opening into flags for open(). Read and Lock are the same here, because a POSIX
// lock through flock needs no write access and an open file never blocks a rename or a delete.
int openFlags(NativeFile::Open how) {
  // O_NONBLOCK keeps a FIFO from waiting for a writer; on a regular file it
  // has no effect. O_NOCTTY: a terminal never becomes this process's.
  constexpr int always = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  switch (how) {
    case NativeFile::Open::Read:
    case NativeFile::Open::Lock: return O_RDONLY | always;
    // Without O_CREAT a missing file is an error and is not made.
    case NativeFile::Open::ReadWrite: return O_RDWR | always;
    // O_TRUNC empties an existing file as it is opened. A symbolic link is followed here, so its
    // target is the file emptied.
    case NativeFile::Open::Create: return O_RDWR | O_CREAT | O_TRUNC | always;
    // O_EXCL with O_CREAT never opens what is there, a symbolic link included.
    case NativeFile::Open::CreateNew: return O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | always;
  }
  return O_RDONLY | always;
}

}  // namespace

// ---------------------------------------------------------------------------
// NativeFile

NativeFile::NativeFile(const std::string& path, Open how) noexcept {
  // Mode 0666 matters only when a file is made, and the process's umask takes bits away from it:
  // with umask 022 the file gets 0644.
  const int fd = ::open(path.c_str(), openFlags(how), 0666);
  // On failure the handle keeps its default -1 and errno stays as open() set it, which is how the
  // caller learns the reason.
  if (fd >= 0) handle_ = fd;
}

NativeFile::~NativeFile() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

// The source gives up its descriptor, so only one object ever closes it.
NativeFile::NativeFile(NativeFile&& other) noexcept : handle_(std::exchange(other.handle_, -1)) {}

NativeFile& NativeFile::operator=(NativeFile&& other) noexcept {
  // Without this check a self-assignment would close the descriptor and then keep its number,
  // which the system may hand to another file.
  if (this != &other) {
    if (handle_ >= 0) ::close(static_cast<int>(handle_));
    handle_ = std::exchange(other.handle_, -1);
  }
  return *this;
}

// Asks about the open descriptor and not the path, so a rename in between cannot change the
// answer. A file that is not open gives false, since fstat fails on -1.
bool NativeFile::isRegular() const noexcept {
  struct stat status {};
  return ::fstat(static_cast<int>(handle_), &status) == 0 && S_ISREG(status.st_mode);
}

std::int64_t NativeFile::size() const noexcept {
  struct stat status {};
  if (::fstat(static_cast<int>(handle_), &status) != 0) return -1;
  return static_cast<std::int64_t>(status.st_size);
}

// Repeats pread until the span is full, because one call may return less than asked. With a file
// of 4150 bytes, 100 bytes wanted at 4096 give 54 first, then 0 at offset 4150, and the result is
// 54.
std::int64_t NativeFile::readAt(std::uint64_t at, std::span<std::uint8_t> out) noexcept {
  std::size_t n = 0;
  while (n < out.size()) {
    const ssize_t got = ::pread(static_cast<int>(handle_), out.data() + n, out.size() - n, static_cast<off_t>(at + n));
    if (got < 0 && errno == EINTR) continue;
    // A failure after some bytes were read still gives -1, so the caller cannot count on what the
    // span holds then.
    if (got < 0) return -1;
    if (got == 0) break;
    n += static_cast<std::size_t>(got);
  }
  return static_cast<std::int64_t>(n);
}

std::size_t NativeFile::writeAt(std::uint64_t at, std::span<const std::uint8_t> bytes) noexcept {
  std::size_t written = 0;
  while (written < bytes.size()) {
    // Each round continues at the offset plus what is already written: if 300 of 1000 bytes at
    // offset 50 go out, the next call writes 700 at 350.
    const ssize_t n = ::pwrite(static_cast<int>(handle_), bytes.data() + written, bytes.size() - written,
                               static_cast<off_t>(at + written));
    // An interrupted call is repeated. Any other failure, or a write of nothing, ends the loop,
    // and the caller sees a count below bytes.size().
    if (n <= 0) {
      if (n < 0 && errno == EINTR) continue;
      break;
    }
    written += static_cast<std::size_t>(n);
  }
  return written;
}

bool NativeFile::resize(std::uint64_t length) noexcept {
  // Only an interrupted call is tried again. Other failures leave errno for the caller.
  while (::ftruncate(static_cast<int>(handle_), static_cast<off_t>(length)) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

NativeFile::LockTry NativeFile::tryLock() noexcept {
  // flock ties the lock to this opening of the file, so a second NativeFile on the same path gets
  // Busy even within one process.
  if (::flock(static_cast<int>(handle_), LOCK_EX | LOCK_NB) == 0) return LockTry::Taken;
  // An interrupted try counts as Busy and is not repeated here, so trying again is up to the
  // caller.
  if (errno == EWOULDBLOCK || errno == EINTR) return LockTry::Busy;
  if (errno == ENOLCK || errno == EOPNOTSUPP) return LockTry::Unsupported;
  return LockTry::Failed;
}

void NativeFile::unlock() noexcept { ::flock(static_cast<int>(handle_), LOCK_UN); }

bool NativeFile::close() noexcept {
  // Closing a file that is not open succeeds, so a repeated close does no harm.
  if (handle_ < 0) return true;
  return ::close(static_cast<int>(std::exchange(handle_, -1))) == 0;
}

// ---------------------------------------------------------------------------
// Paths

std::string canonicalFolder(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // canonical() follows every link and needs each part of the path to exist, so a missing folder
  // fails here, before the check for a folder.
  const fs::path canonical = fs::canonical(toFsPath(path), ec);
  if (ec) throw IoError::fromErrno(ec.value(), path);
  // With an error code is_directory does not throw but gives false, so a folder that cannot be
  // examined ends up here too.
  if (!fs::is_directory(canonical, ec)) throw IoError(io_code::invalidFilename, path);
  std::string folder = fromFsPath(canonical.lexically_normal());
  // The root is already "/" and gets no second separator, while "/home/a" becomes "/home/a/".
  // Callers can then add a file name directly.
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

std::string pathKey(std::string canonical) {
#ifdef __APPLE__
  // HFS+ and APFS ignore case as they are set up by default.
  for (char& c : canonical)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
#endif
  // Outside macOS the path comes back unchanged, so names that differ only in letter case stay
  // different.
  return canonical;
}

void replaceWith(const std::string& temporary, const std::string& path) {
#ifdef __linux__
  // Exchanged rather than renamed over: on a rename over a file, ext4 writes
  // the new file out at once (auto_da_alloc), which doubled the time of an
  // index build. The exchange leaves the old file at the temporary name.
  if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) == 0) {
    ::unlink(temporary.c_str());
    // The new file is in place by now, so the result of the unlink does not affect success.
    return;
  }
  // No file to exchange with, or a file system that cannot: a plain rename.
#endif
  // rename works only within one file system, so the temporary file must be made on the same one
  // as its target. When it fails, the temporary file is still there.
  if (::rename(temporary.c_str(), path.c_str()) != 0) failWith(errno, path);
}

// ---------------------------------------------------------------------------
// Looks, syncs, renames, processes

FileStamp fileStamp(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    // Only these two mean that nothing is there. Any other error, such as a folder that may not be
    // searched, throws, so it is not mistaken for a missing file.
    if (errno == ENOENT || errno == ENOTDIR) return {};
    failWith(errno, path);
  }
  return {true, S_ISREG(status.st_mode), static_cast<std::uint64_t>(status.st_size), nanoseconds(status.st_mtim),
          nanoseconds(status.st_ctim)};
}

std::optional<FileIdentity> fileIdentity(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  return FileIdentity{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

namespace {
// fsync accepts a descriptor opened for reading, which lets one function serve files and folders.
// A folder cannot be opened for writing at all.
void syncPath(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) failWith(errno, path);
  if (::fsync(fd) != 0 && errno != EINVAL) {  // EINVAL: a file system without sync
    const int error = errno;
    ::close(fd);
    failWith(error, path);
  }
  ::close(fd);
}
}  // namespace

void syncFile(const std::string& path) {
  // Counted before the work: with the limit at 3, two steps are complete and the third has not
  // started when the process stops.
  crashPoint();
  syncPath(path, O_RDONLY);
}

void syncDirectory(const std::string& path) {
  crashPoint();
  // O_DIRECTORY makes the open fail when the path names something other than a folder.
  syncPath(path, O_RDONLY | O_DIRECTORY);
}

void renameFile(const std::string& from, const std::string& to) {
  crashPoint();
  if (::rename(from.c_str(), to.c_str()) != 0) failWith(errno, to);
}

int currentProcessId() { return static_cast<int>(::getpid()); }

bool processRunning(int pid) {
  // To kill(), 0 and negative numbers name process groups, so they are turned away before the
  // call.
  if (pid <= 0) return false;
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

AppendFile::AppendFile(std::string path) : path_(std::move(path)) {
  // O_APPEND moves each write to the current end of the file, so append() keeps no offset.
  const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_APPEND, 0600);
  if (fd < 0) failWith(errno, path_);
  handle_ = fd;
}

AppendFile::~AppendFile() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

void AppendFile::append(std::span<const std::uint8_t> bytes) {
  crashPoint();
  std::size_t done = 0;
  while (done < bytes.size()) {
    // A write may take only part of the data, so the loop goes on from the first byte not yet
    // written. When a later round fails, the bytes already written stay in the file.
    const ssize_t n = ::write(static_cast<int>(handle_), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) failWith(n < 0 ? errno : ENOSPC, path_);
    done += static_cast<std::size_t>(n);
  }
}

void AppendFile::sync() {
  crashPoint();
  if (::fsync(static_cast<int>(handle_)) != 0 && errno != EINVAL) failWith(errno, path_);
}

void AppendFile::close() {
  if (handle_ < 0) return;
  const int fd = static_cast<int>(std::exchange(handle_, -1));
  if (::close(fd) != 0) failWith(errno, path_);
}

// _exit skips destructors, atexit handlers and the flushing of stdio buffers, as a kill does. 137
// is 128 + 9, the status a shell shows after SIGKILL.
[[noreturn]] void stopDead() { ::_exit(137); }

}  // namespace fb::rt
