#include "editors/PlayerEdit.h"

#include "runtime/ByteFile.h"
#include "savegame/IndexFiles.h"
#include "savegame/RecordField.h"

namespace fb {
namespace {

using rt::ByteFile;

int readInt(ByteFile& file, std::uint32_t position, const Field& field) {
  return static_cast<int>(readField(file, position, field));
}

/// Writes the nearest value the field can hold, never its cut low bits.
void writeBounded(ByteFile& file, std::uint32_t position, const Field& field, std::int64_t value) {
  writeField(file, position, field, clampToField(field, value));
}

/// Ratings of the slots in byte 27 + byteIndex, ORed into @p keptBits.
std::uint8_t ratingByte(const PlayerEditValues& values, std::uint8_t byteIndex, std::uint8_t keptBits) {
  std::uint8_t byte = keptBits;
  for (std::size_t i = 0; i < player::positionRatingCount; ++i) {
    const auto& slot = player::positionRatingSlots[i];
    if (slot.byteIndex == byteIndex) byte |= player::encodeRating(values.ratings[i], slot.lowBit);
  }
  return byte;
}

}  // namespace

PlayerEditValues loadPlayer(const std::string& playerDataPath, const std::string& teamIndexPath,
                            std::uint32_t recordPosition) {
  ByteFile file(playerDataPath, ByteFile::Mode::Read);
  const std::uint32_t at = recordPosition;
  PlayerEditValues v;

  // 1. The national team, by its name in the team index.
  const auto team = static_cast<std::uint16_t>(readField(file, at, player::nationality));
  v.nationalityName = readTeamIndexRecord(teamIndexPath, team).name;
  v.nationality = team;

  // 2. Caps, goals, date of birth.
  v.caps = readInt(file, at, player::caps);
  v.goals = readInt(file, at, player::goals);
  v.birthDay = readInt(file, at, player::birthDay);
  v.birthMonth = readInt(file, at, player::birthMonth);
  v.birthYear = readInt(file, at, player::birthYear);

  // 3. Position ratings, byte 27, 28, 29.
  for (std::uint8_t b = 0; b < player::positionRatingBytes.size(); ++b) {
    const auto byte = static_cast<std::uint8_t>(readField(file, at, player::positionRatingBytes[b]));
    for (std::size_t i = 0; i < player::positionRatingCount; ++i) {
      const auto& slot = player::positionRatingSlots[i];
      if (slot.byteIndex == b) v.ratings[i] = player::decodeRating(byte, slot.lowBit);
    }
  }

  // 4. Skill, wages, contract expiry.
  v.currentSkill = readInt(file, at, player::currentSkill);
  v.potentialSkill = readInt(file, at, player::potentialSkill);
  v.wages = readInt(file, at, player::wages);
  v.contractDay = readInt(file, at, player::contractDay);
  v.contractMonth = readInt(file, at, player::contractMonth);
  v.contractYear = readInt(file, at, player::contractYear);

  // 5. Bonuses and clauses.
  for (std::size_t i = 0; i < player::contractFlags.size(); ++i)
    v.contractFlags[i] = readField(file, at, player::contractFlags[i]) == 1;

  // 6. Availability.
  v.transferStatus = readInt(file, at, player::transferStatus);
  v.condition = readInt(file, at, player::condition);
  v.injury = readInt(file, at, player::injury);
  v.periodOut = readField(file, at, player::periodOut);

  // 7. Bans and suspension.
  v.domesticBans = readInt(file, at, player::domesticBans);
  v.suspensionDay = readInt(file, at, player::suspensionDay);
  v.suspensionMonth = readInt(file, at, player::suspensionMonth);
  v.suspensionYear = readInt(file, at, player::suspensionYear);
  v.europeanBans = readInt(file, at, player::europeanBans);
  v.internationalBans = readInt(file, at, player::internationalBans);

  // 8. Playing skills.
  for (std::size_t i = 0; i < player::skillCount; ++i) v.skills[i] = readInt(file, at, player::skillField(i));

  file.close();
  return v;
}

void savePlayer(const std::string& playerDataPath, std::uint32_t recordPosition, const PlayerEditValues& v) {
  ByteFile file(playerDataPath, ByteFile::Mode::ReadWrite);
  const std::uint32_t at = recordPosition;

  // 1. Nationality, only when one is chosen.
  if (v.nationality) writeField(file, at, player::nationality, *v.nationality);

  // 2. Caps, goals, date of birth.
  writeBounded(file, at, player::caps, v.caps);
  writeBounded(file, at, player::goals, v.goals);
  writeBounded(file, at, player::birthDay, v.birthDay);
  writeBounded(file, at, player::birthMonth, v.birthMonth);
  writeBounded(file, at, player::birthYear, v.birthYear);

  // 3. Position ratings; byte 29 keeps the bits no rating uses.
  const auto lastByteKept = static_cast<std::uint8_t>(readField(file, at, player::positionRatingBytes[2]) &
                                                      player::unusedRatingBitsOfLastByte);
  for (std::uint8_t b = 0; b < player::positionRatingBytes.size(); ++b)
    writeField(file, at, player::positionRatingBytes[b], ratingByte(v, b, b == 2 ? lastByteKept : 0));

  // 4. Contract expiry.
  writeBounded(file, at, player::contractDay, v.contractDay);
  writeBounded(file, at, player::contractMonth, v.contractMonth);
  writeBounded(file, at, player::contractYear, v.contractYear);

  // 5. Playing skills.
  for (std::size_t i = 0; i < player::skillCount; ++i) writeBounded(file, at, player::skillField(i), v.skills[i]);

  // 6. Availability; the lists only when an entry is chosen.
  if (v.transferStatus) writeBounded(file, at, player::transferStatus, *v.transferStatus);
  writeBounded(file, at, player::condition, v.condition);
  if (v.injury) writeBounded(file, at, player::injury, *v.injury);
  writeBounded(file, at, player::periodOut, v.periodOut);

  // 7. Bans and suspension.
  writeBounded(file, at, player::domesticBans, v.domesticBans);
  writeBounded(file, at, player::suspensionDay, v.suspensionDay);
  writeBounded(file, at, player::suspensionMonth, v.suspensionMonth);
  writeBounded(file, at, player::suspensionYear, v.suspensionYear);
  writeBounded(file, at, player::europeanBans, v.europeanBans);
  writeBounded(file, at, player::internationalBans, v.internationalBans);

  // 8. Wages.
  writeBounded(file, at, player::wages, v.wages);

  // 9. Bonuses and clauses, 1 or 0.
  for (std::size_t i = 0; i < player::contractFlags.size(); ++i)
    writeField(file, at, player::contractFlags[i], v.contractFlags[i] ? 1 : 0);

  // 10. Skill.
  writeBounded(file, at, player::currentSkill, v.currentSkill);
  writeBounded(file, at, player::potentialSkill, v.potentialSkill);

  file.close();
}

}  // namespace fb
