#pragma once
/// @file
/// Writes consistent, fictional savegame slots for tests, benchmarks and trying
/// the program.

#include "savegame/Release.h"

#include <cstdint>
#include <string>

namespace fb::sample {

struct SampleOptions {
  Release release = Release::v200;
  int slot = 1;
  std::uint32_t seed = 1;
  std::uint32_t players = 200;
  std::uint32_t teams = 600;
  std::uint32_t managers = 600;
};

/// Writes "pldata<N>.svg", "tmdata<N>.svg", "mgdata<N>.svg" and "gndata<N>.svg"
/// of slot options.slot into @p directory. Throws rt::IoError.
void writeSampleSavegame(const std::string& directory, const SampleOptions& options);

}  // namespace fb::sample
