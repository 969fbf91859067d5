/*
 * Streams bytes through the C run time's descriptors in binary mode, so that CR LF and Ctrl-Z
 * arrive unchanged. A descriptor opened from a path is closed by the destructor, while standard
 * input is only borrowed.
 */
#include "runtime/SequentialInput.h"

#include "runtime/Interrupt.h"
#include "runtime/IoError.h"
#include "runtime/Utf8Path.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <io.h>

#include <utility>

namespace fb::rt {

SequentialInput SequentialInput::open(const std::string& path) {
  // _O_NOINHERIT keeps child processes from receiving the descriptor.
  const int descriptor = _wopen(toFsPath(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  if (descriptor < 0) throw IoError::fromErrno(errno, path);
  return SequentialInput(descriptor, path, true);
}

SequentialInput SequentialInput::standardInput() {
  // Text mode would turn CR LF into LF and stop at a Ctrl-Z.
  _setmode(0, _O_BINARY);
  return SequentialInput(0, "-", false);
}

SequentialInput::~SequentialInput() {
  if (owned_ && descriptor_ >= 0) _close(descriptor_);
}

SequentialInput::SequentialInput(SequentialInput&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), path_(std::move(other.path_)), owned_(other.owned_) {}

std::size_t SequentialInput::read(std::span<char> out) {
  // _read returns its count as an int, so one call asks for at most INT_MAX bytes. A 3 GiB span
  // gets 2147483647 bytes at most, and the caller reads on for the rest.
  const auto wanted = static_cast<unsigned>(std::min<std::size_t>(out.size(), INT_MAX));
  for (;;) {
    const int got = _read(descriptor_, out.data(), wanted);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) throw IoError::fromErrno(errno, path_);
    checkInterrupt();
  }
}

}  // namespace fb::rt
