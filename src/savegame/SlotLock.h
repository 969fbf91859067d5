#pragma once
/// @file
/// The advisory lock that keeps two writers off one savegame slot.

#include "runtime/SystemFiles.h"

#include <chrono>
#include <string>

namespace fb {

/// Told while a writer waits for a slot that another writer holds, so that a
/// window can show the wait and offer to give up (the command line waits
/// quietly).
class LockWait {
public:
  virtual ~LockWait() = default;
  /// Called after each try that found the slot taken (about every 20 ms);
  /// false gives up at once, as if the wait had run out.
  virtual bool keepWaiting(int slot) = 0;
  /// Called once after a wait that called keepWaiting, however it ended.
  virtual void waitEnded() = 0;
};

/// An exclusive advisory lock on a slot, held from construction to
/// destruction on one of the slot's game files, its player data file where it
/// has one (on Windows a lock of one byte far past its end, which keeps no
/// reader or writer out of the file), so nothing is left in the game's folder
/// and a read-only folder can be locked. Other programs that do not ask for
/// the lock are not kept out; every writer of this program asks.
class SlotLock {
public:
  /// Waits up to @p wait for the lock on @p gameFile, telling @p waiting (when
  /// given) while it waits. Throws rt::IoError when the file cannot be opened
  /// or the system cannot lock it, and WriteRefused (slotBusyMessage) when
  /// another writer still holds the lock after the wait or @p waiting gave up.
  SlotLock(const std::string& gameFile, int slot, std::chrono::milliseconds wait, LockWait* waiting = nullptr);
  ~SlotLock();
  SlotLock(const SlotLock&) = delete;
  SlotLock& operator=(const SlotLock&) = delete;

private:
  rt::NativeFile file_;
};

/// Said when another writer holds the slot.
std::string slotBusyMessage(int slot);

/// Said when the system cannot lock files in @p directory (a network share
/// without locks).
std::string lockUnavailableMessage(const std::string& directory);

}  // namespace fb
