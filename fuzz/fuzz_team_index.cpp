// libFuzzer: the first byte picks the release, the rest is a team data file
// for buildTeamIndex.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fb;
  if (size == 0) return 0;
  const Release release = fuzz::releaseFromByte(data[0]);
  return fuzz::runBuilder(IndexKind::Team, data + 1, size - 1,
                          [release](const std::string& in, const std::string& out) {
                            NoProgress none;
                            buildTeamIndex(in, out, release, none);
                            const std::uint32_t count = indexRecordCount(out, IndexKind::Team);
                            for (std::uint32_t k = 0; k < count; ++k) {
                              const TeamIndexRecord team = readTeamIndexRecord(out, k);
                              if (team.recordPosition < team.recordStart + 7)
                                __builtin_trap();  // four name parts lie between
                            }
                          });
}
