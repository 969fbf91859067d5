/*
 * Streams bytes from one descriptor, either opened from a path or borrowed from the process's
 * standard input. The owned flag set at that moment decides whether the destructor closes it.
 * Failed system calls become an IoError carrying errno and the path.
 */
#include "runtime/SequentialInput.h"

#include "runtime/Interrupt.h"
#include "runtime/IoError.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include <utility>

namespace fb::rt {

SequentialInput SequentialInput::open(const std::string& path) {
  // O_NOCTTY: a terminal named here never becomes this process's.
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) throw IoError::fromErrno(errno, path);
  return SequentialInput(descriptor, path, true);
}

SequentialInput SequentialInput::standardInput() { return SequentialInput(STDIN_FILENO, "-", false); }

SequentialInput::~SequentialInput() {
  if (owned_ && descriptor_ >= 0) ::close(descriptor_);
}

// The source is left with -1, so its destructor closes nothing and the descriptor is closed once.
SequentialInput::SequentialInput(SequentialInput&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), path_(std::move(other.path_)), owned_(other.owned_) {}

std::size_t SequentialInput::read(std::span<char> out) {
  for (;;) {
    const ssize_t got = ::read(descriptor_, out.data(), out.size());
    // A short count is passed on as it is, so a caller that needs a full buffer must call again
    // until it gets 0.
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) throw IoError::fromErrno(errno, path_);
    checkInterrupt();
  }
}

}  // namespace fb::rt
