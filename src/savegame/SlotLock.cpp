#include "savegame/SlotLock.h"

#include "runtime/IoError.h"
#include "savegame/WriteRefused.h"

#include <cerrno>
#include <thread>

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
  errno = 0;
  // Read-only is enough for the lock, and a FIFO in its place must not block.
  file_ = rt::NativeFile(gameFile, rt::NativeFile::Open::Lock);
  if (!file_.isOpen()) throw rt::IoError::fromErrno(errno, gameFile);
  // Only a game file is locked: a folder would lock, but not against writers of the slot.
  if (!file_.isRegular()) throw rt::IoError(rt::io_code::accessDenied, gameFile);
  for (;;) {
    errno = 0;
    switch (file_.tryLock()) {
      case rt::NativeFile::LockTry::Taken: return;
      case rt::NativeFile::LockTry::Busy: break;
      case rt::NativeFile::LockTry::Unsupported: throw WriteRefused(lockUnavailableMessage(folderOf(gameFile)));
      case rt::NativeFile::LockTry::Failed: throw rt::IoError::fromErrno(errno, gameFile);
    }
    if (std::chrono::steady_clock::now() >= deadline || !scope.keepWaiting()) break;
    std::this_thread::sleep_for(pollInterval);
  }
  // A constructor that throws leaves the file to its member's destructor: closed.
  throw WriteRefused(slotBusyMessage(slot));
}

SlotLock::~SlotLock() {
  if (file_.isOpen()) file_.unlock();  // closing the file gives it up too, but not at once everywhere
}

}  // namespace fb
