#include "sample/SampleSavegame.h"

namespace fb::sample {

void writeSampleSavegame(const std::string&, const SampleOptions&) {}

}  // namespace fb::sample
