#pragma once
// A v2.00 sample slot 1 written once into a temporary directory, for the
// benchmarks' large files.

#include "sample/SampleSavegame.h"
#include "savegame/FileSet.h"
#include "support/ByteBuilder.h"

#include <cstdint>

namespace fb::bench {

struct BenchSlot {
  static constexpr Release release = Release::v200;
  test::TempDir dir;
  SavegameFiles files;

  BenchSlot(std::uint32_t players, std::uint32_t teams, std::uint32_t managers)
      : files(savegameFiles(dir.path().string(), 1)) {
    sample::SampleOptions options;
    options.release = release;
    options.players = players;
    options.teams = teams;
    options.managers = managers;
    sample::writeSampleSavegame(dir.path().string(), options);
  }
};

/// The slot the figures are measured on: 65,535 players (the most a
/// 16-bit count holds), 5,000 teams and 5,000 managers, written on first use.
inline const BenchSlot& largestSlot() {
  static const BenchSlot slot(65535, 5000, 5000);
  return slot;
}

}  // namespace fb::bench
