#pragma once
// A small savegame slot for the utilities' tests: a player data file whose
// blocks hold a pattern, a team data file of any release with squads, both
// name indexes built by the core builders, and a general data file.

#include "savegame/IndexFiles.h"
#include "savegame/PlayerLayout.h"
#include "savegame/Progress.h"
#include "savegame/Release.h"
#include "savegame/TeamLayout.h"
#include "support/ByteBuilder.h"
#include "support/TeamFixture.h"
#include "utilities/PlayerAdd.h"
#include "utilities/PlayerSwap.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fb::test {

// ---------------------------------------------------------------------------
// Player data files

struct TestPlayer {
  std::string first;
  std::string second;
  std::uint8_t capsFixByte = 0;
};

/// A player data file; every block is a pattern with its caps repair byte set.
struct PlayerFile {
  Bytes bytes;
  std::vector<std::uint32_t> positions;
};

inline PlayerFile buildPlayerFile(const std::vector<TestPlayer>& players) {
  ByteBuilder b;
  b.u16(static_cast<std::uint16_t>(players.size()));
  PlayerFile out;
  for (std::size_t i = 0; i < players.size(); ++i) {
    b.name(players[i].first).name(players[i].second);
    out.positions.push_back(static_cast<std::uint32_t>(b.size()));
    b.pattern(player::blockLength, static_cast<std::uint8_t>(11 + i));
  }
  out.bytes = b.bytes();
  for (std::size_t i = 0; i < players.size(); ++i) {
    out.bytes[out.positions[i] + player::capsFixByte.offset] = players[i].capsFixByte;
  }
  return out;
}

/// @p n players with empty names (for the progress counts).
inline PlayerFile unnamedPlayers(std::size_t n) { return buildPlayerFile(std::vector<TestPlayer>(n)); }

// ---------------------------------------------------------------------------
// A small slot for swap and add: player and team data files with their indexes

struct Slot {
  TempDir dir;
  Release release;
  PlayerFile players;
  TeamFile teams;

  Slot(Release r, const std::vector<TestPlayer>& playerList, std::size_t teamCount)
      : release(r), players(buildPlayerFile(playerList)), teams(buildTeamFile(r, teamCount)) {}
  /// Teams with the given names, in file order.
  Slot(Release r, const std::vector<TestPlayer>& playerList, const std::vector<std::string>& teamNames)
      : release(r), players(buildPlayerFile(playerList)), teams(buildTeamFile(r, teamNames)) {}

  PlayerSwapFiles swapFiles() const {
    return {dir.file("tmdata.idx"), dir.file("tmdata1.svg"), dir.file("pldata.idx"), dir.file("pldata1.svg")};
  }
  PlayerAddFiles addFiles() const { return {dir.file("gndata1.svg"), dir.file("pldata.idx"), dir.file("pldata1.svg")}; }

  void setSquad(std::size_t teamNumber, const std::vector<std::uint16_t>& squad) {
    teams.set(teamNumber, team::squadCountField(release), static_cast<std::int64_t>(squad.size()));
    for (std::size_t i = 0; i < squad.size(); ++i) teams.set(teamNumber, team::squadEntryField(release, i), squad[i]);
  }

  /// Writes the files and builds both indexes.
  void write() {
    writeFile(dir.file("pldata1.svg"), players.bytes);
    writeFile(dir.file("tmdata1.svg"), teams.bytes);
    NoProgress none;
    buildPlayerIndex(dir.file("pldata1.svg"), dir.file("pldata.idx"), none);
    buildTeamIndex(dir.file("tmdata1.svg"), dir.file("tmdata.idx"), release, none);
  }

  Bytes playerBytes() const { return readFile(dir.file("pldata1.svg")); }
  Bytes teamBytes() const { return readFile(dir.file("tmdata1.svg")); }
};

inline std::vector<TestPlayer> namedPlayers(std::size_t n) {
  std::vector<TestPlayer> out;
  for (std::size_t i = 0; i < n; ++i) out.push_back({"First" + std::to_string(i), i % 3 ? "Second" : "", 1});
  return out;
}

inline void putU16(Bytes& bytes, std::size_t at, std::uint16_t value) {
  bytes.at(at) = static_cast<std::uint8_t>(value & 0xFF);
  bytes.at(at + 1) = static_cast<std::uint8_t>(value >> 8);
}

/// The game's date in "gndata1.svg": day, month and year byte in bytes 3..5.
inline void writeGameDate(const Slot& slot, std::uint8_t day, std::uint8_t month, std::uint8_t yearByte) {
  writeFile(slot.dir.file("gndata1.svg"), {0xA1, 0xA2, 0xA3, day, month, yearByte, 0xA6, 0xA7});
}

}  // namespace fb::test
