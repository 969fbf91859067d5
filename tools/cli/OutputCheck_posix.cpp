// The POSIX side of OutputCheck.h.

#include "cli/OutputCheck.h"

#include <unistd.h>

namespace fb::cli {

std::ptrdiff_t writeSome(int descriptor, const char* bytes, std::size_t n) { return ::write(descriptor, bytes, n); }

}  // namespace fb::cli
