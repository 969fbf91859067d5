#pragma once
/// @file
/// What the windows show while a write waits for a slot that another program
/// is changing: a busy cursor and a small window that says so, with Cancel.
/// The windows behind it keep repainting; only the wait window takes input.

#include "savegame/SlotLock.h"

#include <QPointer>

#include <QDialog>

namespace fb::platform {

class LockWaitFeedback final : public LockWait {
public:
  LockWaitFeedback() = default;
  ~LockWaitFeedback() override;
  LockWaitFeedback(const LockWaitFeedback&) = delete;
  LockWaitFeedback& operator=(const LockWaitFeedback&) = delete;

  /// Shows the wait window on the first call, then handles the events that
  /// arrived since the last; false once the user pressed Cancel.
  bool keepWaiting(int slot) override;
  void waitEnded() override;

  /// The wait window while a wait is on, nullptr otherwise (tests).
  QDialog* window() const { return window_.data(); }

private:
  QPointer<QDialog> window_;
  bool cancelled_ = false;
};

/// The text of the wait window for @p slot.
QString lockWaitText(int slot);

}  // namespace fb::platform
