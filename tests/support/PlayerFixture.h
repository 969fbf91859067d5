#pragma once
// Player records for tests: a fixed block whose editor fields hold in-range
// values and whose other bytes hold a pattern, and a small slot (player and
// team data files of v2.00) with both name indexes built by the core builders.

#include "savegame/IndexFiles.h"
#include "savegame/PlayerLayout.h"
#include "savegame/Progress.h"
#include "savegame/TeamLayout.h"
#include "support/ByteBuilder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fb::test {

/// Every field the player editor shows holds an in-range value, distinct from
/// its neighbours; every other byte a pattern. The nationality is team 7.
inline Bytes inRangePlayerBlock() {
  ByteBuilder pattern;
  pattern.pattern(player::blockLength, 3);
  Bytes block = pattern.bytes();
  auto set = [&](const Field& f, std::uint32_t v) {
    for (std::uint8_t i = 0; i < f.width(); ++i) block[f.offset + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  set(player::nationality, 7);
  set(player::caps, 12);
  set(player::goals, 4);
  set(player::birthDay, 17);
  set(player::birthMonth, 5);
  set(player::birthYear, 72);
  set(player::positionRatings0, 0b10'01'00'10);  // gk 2, swp 0, def 1, anch 2
  set(player::positionRatings1, 0b00'10'01'00);  // mid 0, sup 1, att 2, right 0
  set(player::positionRatings2, 0b1010'10'01);   // left 1, centre 2, bits 4..7 = 1010
  set(player::currentSkill, 140);
  set(player::potentialSkill, 180);
  set(player::wages, 5000);
  set(player::contractDay, 30);
  set(player::contractMonth, 6);
  set(player::contractYear, 99);
  for (std::size_t i = 0; i < player::contractFlags.size(); ++i) set(player::contractFlags[i], i % 3 == 0 ? 1 : 0);
  set(player::transferStatus, 2);
  set(player::condition, 88);
  set(player::injury, 21);
  set(player::periodOut, 6);
  set(player::domesticBans, 1);
  set(player::suspensionDay, 12);
  set(player::suspensionMonth, 11);
  set(player::suspensionYear, 96);
  set(player::europeanBans, 2);
  set(player::internationalBans, 3);
  for (std::size_t i = 0; i < player::skillCount; ++i)
    set(player::skillField(i), static_cast<std::uint32_t>(10 + 3 * i));
  return block;
}

struct SlotPlayer {
  std::string firstName;  ///< raw Windows-1252 bytes
  std::string secondName;
  Bytes block;
};

struct SlotTeam {
  std::string name;
  bool nation = false;
};

/// A slot's player side in a directory: "pldata1.svg", "tmdata1.svg" (v2.00)
/// and the two index files built from them.
struct PlayerSlot {
  std::string playerData;
  std::string teamData;
  std::string playerIndex;
  std::string teamIndex;
  std::vector<std::uint32_t> positions;  ///< record position of each player

  /// Puts @p value's bytes, least significant first, into player @p p's field.
  void set(Bytes& file, std::size_t p, const Field& field, std::uint32_t value) const {
    for (std::uint8_t i = 0; i < field.width(); ++i)
      file.at(positions.at(p) + field.offset + i) = static_cast<std::uint8_t>(value >> (8 * i));
  }
};

inline PlayerSlot writePlayerSlot(const TempDir& dir, const std::vector<SlotPlayer>& players,
                                  const std::vector<SlotTeam>& teams) {
  PlayerSlot slot{dir.file("pldata1.svg"), dir.file("tmdata1.svg"), dir.file("pldata.idx"), dir.file("tmdata.idx"), {}};
  ByteBuilder pl;
  pl.u16(static_cast<std::uint16_t>(players.size()));
  for (const auto& p : players) {
    pl.name(p.firstName).name(p.secondName);
    slot.positions.push_back(static_cast<std::uint32_t>(pl.size()));
    pl.raw(p.block);
  }
  writeFile(slot.playerData, pl.bytes());

  ByteBuilder tm;
  tm.u16(static_cast<std::uint16_t>(teams.size()));
  for (std::size_t t = 0; t < teams.size(); ++t) {
    tm.name(teams[t].name).name("").name("x").name("");
    ByteBuilder block;
    block.pattern(team::teamBlockLength(Release::v200), static_cast<std::uint8_t>(t));
    Bytes bytes = block.bytes();
    bytes[team::nationalTeamFlagOffset - 1] = teams[t].nation ? static_cast<std::uint8_t>(1 + t % 200) : 0;
    tm.raw(bytes);
  }
  writeFile(slot.teamData, tm.bytes());

  NoProgress progress;
  buildPlayerIndex(slot.playerData, slot.playerIndex, progress);
  buildTeamIndex(slot.teamData, slot.teamIndex, Release::v200, progress);
  return slot;
}

}  // namespace fb::test
