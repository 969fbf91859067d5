/*
 * Looks at files, makes them durable, renames them and appends to new ones through direct POSIX
 * calls. Syncs, renames and appends pass crashPoint before they act, so a test can stop the
 * process with the earlier steps done and the next one not begun. An AppendFile holds its
 * descriptor from construction until close or destruction, and -1 afterwards. Most failures leave
 * through failWith, which turns errno into an IoError naming the path.
 */
#include "runtime/SystemFiles.h"

#include "runtime/IoError.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace fb::rt {

namespace {

std::int64_t nanoseconds(const timespec& t) { return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

[[noreturn]] void failWith(int error, const std::string& path) { throw IoError::fromErrno(error, path); }

}  // namespace

FileStamp fileStamp(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    // ENOTDIR means that a parent in the path is a file, so nothing can exist below it and the
    // answer is the same as for a missing file.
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
void syncPath(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) failWith(errno, path);
  if (::fsync(fd) != 0 && errno != EINVAL) {  // EINVAL: a file system without sync
    // The close that follows may overwrite errno, so the reason for the failed sync is kept first.
    const int error = errno;
    ::close(fd);
    failWith(error, path);
  }
  ::close(fd);
}
}  // namespace

void syncFile(const std::string& path) {
  crashPoint();
  syncPath(path, O_RDONLY);
}

void syncDirectory(const std::string& path) {
  crashPoint();
  syncPath(path, O_RDONLY | O_DIRECTORY);
}

void renameFile(const std::string& from, const std::string& to) {
  crashPoint();
  if (::rename(from.c_str(), to.c_str()) != 0) failWith(errno, to);
}

int currentProcessId() { return static_cast<int>(::getpid()); }

bool processRunning(int pid) {
  if (pid <= 0) return false;
  // Signal 0 delivers nothing and only checks that the process can be signalled. EPERM means it
  // exists but belongs to someone else.
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

AppendFile::AppendFile(std::string path) : path_(std::move(path)) {
  // O_EXCL makes an existing name an error, and mode 0600 leaves the new file to its owner alone.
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
    const ssize_t n = ::write(static_cast<int>(handle_), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write that returns 0 sets no errno, so it is reported as a full disk instead of being
    // tried forever.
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
  // The member becomes -1 before the close, so the destructor does not close the same number again
  // after a failure.
  const int fd = static_cast<int>(std::exchange(handle_, -1));
  if (::close(fd) != 0) failWith(errno, path_);
}

[[noreturn]] void stopDead() { ::_exit(137); }

}  // namespace fb::rt
