// The Windows side of OutputCheck.h.

#include "cli/OutputCheck.h"

#include <io.h>

namespace fb::cli {

std::ptrdiff_t writeSome(int descriptor, const char* bytes, std::size_t n) {
  // _write takes an unsigned count and returns an int: at most 1 GiB a call.
  const unsigned chunk = n > 0x40000000 ? 0x40000000u : static_cast<unsigned>(n);
  return ::_write(descriptor, bytes, chunk);
}

}  // namespace fb::cli
