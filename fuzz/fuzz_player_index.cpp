// libFuzzer: arbitrary bytes as a player data file for buildPlayerIndex.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fb;
  return fuzz::runBuilder(IndexKind::Player, data, size, [](const std::string& in, const std::string& out) {
    NoProgress none;
    buildPlayerIndex(in, out, none);
    if (indexRecordCount(out, IndexKind::Player) > 0) {
      const PlayerIndexRecord first = readPlayerIndexRecord(out, 0);
      if (first.sequenceNumber != 1) __builtin_trap();
    }
  });
}
