/*
 * Counts calls from all threads in one atomic counter and stops the process when the count reaches
 * a number read once from the environment.
 */
#include "runtime/SystemFiles.h"

#include <atomic>
#include <cstdlib>

namespace fb::rt {

void crashPoint() {
  static const long crashAt = [] {
    const char* text = std::getenv("FIELDBOOK_TEST_CRASH_AT");
    return text ? std::strtol(text, nullptr, 10) : 0L;
  }();
  if (crashAt <= 0) return;
  static std::atomic<long> steps{0};
  if (++steps == crashAt) stopDead();
}

}  // namespace fb::rt
