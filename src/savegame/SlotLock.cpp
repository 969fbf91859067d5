#include "savegame/SlotLock.h"

#include "runtime/IoError.h"
#include "runtime/Utf8Path.h"
#include "savegame/WriteRefused.h"

#include <cerrno>
#include <filesystem>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fb {

namespace {
constexpr std::chrono::milliseconds pollInterval{20};

std::string folderOf(const std::string& path) {
  const std::size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? std::string(".") : path.substr(0, cut + 1);
}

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

std::string lockUnavailableMessage(const std::string& directory) {
  return "The savegame folder " + directory +
         " cannot be locked (the file system does not support locks). Nothing was written; copy the savegame to a "
         "local folder and work there.";
}

SlotLock::SlotLock(const std::string& gameFile, int slot, std::chrono::milliseconds wait, LockWait* waiting) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  WaitScope scope(waiting, slot);
#ifdef _WIN32
  const std::filesystem::path wide = rt::toFsPath(gameFile);
  handle_ = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle_ == INVALID_HANDLE_VALUE) {
    handle_ = nullptr;
    throw rt::IoError(GetLastError() == ERROR_FILE_NOT_FOUND ? rt::io_code::fileNotFound : rt::io_code::accessDenied,
                      gameFile);
  }
  for (;;) {
    // One byte at 2^62: past the end of any savegame, so only lockers meet it.
    OVERLAPPED pastTheEnd{};
    pastTheEnd.OffsetHigh = 0x40000000;
    if (LockFileEx(handle_, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &pastTheEnd)) return;
    if (GetLastError() == ERROR_NOT_SUPPORTED || GetLastError() == ERROR_INVALID_FUNCTION) {
      CloseHandle(handle_);
      handle_ = nullptr;
      throw WriteRefused(lockUnavailableMessage(folderOf(gameFile)));
    }
    if (std::chrono::steady_clock::now() >= deadline || !scope.keepWaiting()) break;
    std::this_thread::sleep_for(pollInterval);
  }
  CloseHandle(handle_);
  handle_ = nullptr;
#else
  errno = 0;
  // Read-only is enough for flock, and a FIFO in its place must not block.
  fd_ = ::open(gameFile.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd_ < 0) throw rt::IoError::fromErrno(errno, gameFile);
  // Only a game file is locked: a folder would lock, but not against writers of the slot.
  struct stat status {};
  if (::fstat(fd_, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    throw rt::IoError(rt::io_code::accessDenied, gameFile);
  }
  for (;;) {
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return;
    if (errno != EWOULDBLOCK && errno != EINTR) {
      const int error = errno;
      ::close(fd_);
      fd_ = -1;
      if (error == ENOLCK || error == EOPNOTSUPP) throw WriteRefused(lockUnavailableMessage(folderOf(gameFile)));
      throw rt::IoError::fromErrno(error, gameFile);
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
    OVERLAPPED pastTheEnd{};
    pastTheEnd.OffsetHigh = 0x40000000;
    UnlockFileEx(handle_, 0, 1, 0, &pastTheEnd);
    CloseHandle(handle_);
  }
#else
  if (fd_ >= 0) ::close(fd_);  // closing the descriptor drops the lock
#endif
}

}  // namespace fb
