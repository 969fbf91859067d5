#pragma once
/// @file
/// The advisory lock that keeps two writers off one savegame slot.

#include <chrono>
#include <string>

namespace fb {

/// An exclusive advisory lock on slot @p slot of @p savegameDirectory, held
/// from construction to destruction through the lock file
/// "fieldbook-slot<N>.lock" beside the game's files. Other programs that do
/// not ask for the lock are not kept out; every writer of this program asks.
class SlotLock {
public:
  /// Waits up to @p wait for the lock. Throws rt::IoError when the lock file
  /// cannot be opened, and WriteRefused (slotBusyMessage) when another writer
  /// still holds the lock after the wait.
  SlotLock(const std::string& savegameDirectory, int slot, std::chrono::milliseconds wait);
  ~SlotLock();
  SlotLock(const SlotLock&) = delete;
  SlotLock& operator=(const SlotLock&) = delete;

  /// The lock file's path.
  static std::string lockFilePath(const std::string& savegameDirectory, int slot);

private:
#ifdef _WIN32
  void* handle_ = nullptr;
#else
  int fd_ = -1;
#endif
};

/// Said when another writer holds the slot.
std::string slotBusyMessage(int slot);

}  // namespace fb
