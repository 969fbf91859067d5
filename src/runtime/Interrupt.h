#pragma once
/// @file
/// A request to stop (Ctrl-C, SIGTERM, a closed console) that arrives while a
/// writing operation runs: noted by the handler, acted on by the write path
/// at its next step, which puts the bytes back and ends with Interrupted.
/// Outside a writing operation the request ends the program at once: there
/// is nothing to put back.

#include <atomic>
#include <exception>

namespace fb::rt {

namespace detail {
inline std::atomic<int> pendingInterrupt{0};
inline std::atomic<bool> writing{false};
}  // namespace detail

/// The signal number of a request noted during a write (0: none).
inline int pendingInterrupt() noexcept { return detail::pendingInterrupt.load(std::memory_order_relaxed); }

/// Thrown by the write path when a request to stop was noted; the bytes of
/// the operation are put back before it leaves the write path.
class Interrupted : public std::exception {
public:
  explicit Interrupted(int signal) : signal_(signal) {}
  int signal() const noexcept { return signal_; }
  const char* what() const noexcept override { return "interrupted"; }

private:
  int signal_;
};

/// Throws Interrupted when a request to stop was noted.
inline void checkInterrupt() {
  if (const int signal = pendingInterrupt()) throw Interrupted(signal);
}

/// Installs the handlers of Ctrl-C and SIGTERM (SetConsoleCtrlHandler on
/// Windows) for a command-line program: during a write they note the request;
/// otherwise they end the program with 128 + the signal.
void handleInterrupts();

/// Marks a writing operation as running for the handlers (set by the write path).
class WritingScope {
public:
  WritingScope() noexcept : previous_(detail::writing.exchange(true)) {}
  ~WritingScope() { detail::writing.store(previous_); }
  WritingScope(const WritingScope&) = delete;
  WritingScope& operator=(const WritingScope&) = delete;

private:
  bool previous_;
};

}  // namespace fb::rt
