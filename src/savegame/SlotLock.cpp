#include "savegame/SlotLock.h"

#include "runtime/IoError.h"
#include "runtime/Utf8Path.h"
#include "savegame/FileSet.h"
#include "savegame/WriteRefused.h"

#include <cerrno>
#include <filesystem>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace fb {

namespace {
constexpr std::chrono::milliseconds pollInterval{20};

/// Tells a LockWait that the wait is over when the constructor leaves.
class WaitScope {
public:
  WaitScope(LockWait* waiting, int slot) : waiting_(waiting), slot_(slot) {}
  ~WaitScope() {
    if (waiting_ && told_) waiting_->waitEnded();
  }
  /// False when the listener gives up.
  bool keepWaiting() {
    if (!waiting_) return true;
    told_ = true;
    return waiting_->keepWaiting(slot_);
  }

private:
  LockWait* waiting_;
  int slot_;
  bool told_ = false;
};
}  // namespace

std::string slotBusyMessage(int slot) {
  return "Another program is changing savegame " + std::to_string(slot) +
         " right now. Nothing was written; try again when it has finished.";
}

std::string SlotLock::lockFilePath(const std::string& savegameDirectory, int slot) {
  return withTrailingBackslash(savegameDirectory) + "fieldbook-slot" + std::to_string(slot) + ".lock";
}

SlotLock::SlotLock(const std::string& savegameDirectory, int slot, std::chrono::milliseconds wait,
                   LockWait* waiting) {
  const std::string path = lockFilePath(savegameDirectory, slot);
  const auto deadline = std::chrono::steady_clock::now() + wait;
  WaitScope scope(waiting, slot);
#ifdef _WIN32
  const std::filesystem::path wide = rt::toFsPath(path);
  handle_ = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle_ == INVALID_HANDLE_VALUE) {
    handle_ = nullptr;
    throw rt::IoError(rt::io_code::accessDenied, path);
  }
  for (;;) {
    OVERLAPPED whole{};
    if (LockFileEx(handle_, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &whole)) return;
    if (std::chrono::steady_clock::now() >= deadline || !scope.keepWaiting()) break;
    std::this_thread::sleep_for(pollInterval);
  }
  CloseHandle(handle_);
  handle_ = nullptr;
#else
  errno = 0;
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd_ < 0) throw rt::IoError(rt::ioCodeFromErrno(errno), path);
  for (;;) {
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return;
    if (errno != EWOULDBLOCK && errno != EINTR) {
      const int error = errno;
      ::close(fd_);
      fd_ = -1;
      throw rt::IoError(rt::ioCodeFromErrno(error), path);
    }
    if (std::chrono::steady_clock::now() >= deadline || !scope.keepWaiting()) break;
    std::this_thread::sleep_for(pollInterval);
  }
  ::close(fd_);
  fd_ = -1;
#endif
  throw WriteRefused(slotBusyMessage(slot));
}

SlotLock::~SlotLock() {
#ifdef _WIN32
  if (handle_) {
    OVERLAPPED whole{};
    UnlockFileEx(handle_, 0, 1, 0, &whole);
    CloseHandle(handle_);
  }
#else
  if (fd_ >= 0) ::close(fd_);  // closing the last descriptor drops the lock
#endif
}

}  // namespace fb
