// libFuzzer: the first byte picks the release, the rest is a manager data
// file for buildManagerIndex.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fb;
  if (size == 0) return 0;
  const Release release = fuzz::releaseFromByte(data[0]);
  return fuzz::runBuilder(IndexKind::Manager, data + 1, size - 1,
                          [release](const std::string& in, const std::string& out) {
                            NoProgress none;
                            buildManagerIndex(in, out, release, none);
                            const std::uint32_t count = indexRecordCount(out, IndexKind::Manager);
                            if (count > 0) {
                              const ManagerIndexRecord first = readManagerIndexRecord(out, 0);
                              if (first.name.empty() || first.recordPosition < 6) __builtin_trap();  // a blank always
                            }
                          });
}
