#pragma once
/// @file
/// The player record of "pldata<N>.svg": two name parts (first name, second
/// name), then a fixed block of 337 bytes. The same in every release.
/// Offsets count from the record position, the first byte of the fixed block.

#include "savegame/RecordField.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace fb::player {

inline constexpr std::uint32_t blockLength = 337;

// ---------------------------------------------------------------------------
// Fields, in file order.

inline constexpr Field nationality{"nationality", 8, Encoding::U16};  ///< team number
inline constexpr Field caps{"caps", 10, Encoding::U8};
inline constexpr Field capsFixByte{"capsFixByte", 12, Encoding::U8};  ///< the caps repair raises 0 to 1
inline constexpr Field goals{"goals", 14, Encoding::U8};
inline constexpr Field club{"club", 18, Encoding::U16};  ///< team number
inline constexpr Field addedPlayerZeroByte{"byte22", 22, Encoding::U8};  ///< 0 in an added player
inline constexpr Field birthDay{"birthDay", 23, Encoding::U8};
inline constexpr Field birthMonth{"birthMonth", 24, Encoding::U8};
inline constexpr Field birthYear{"birthYear", 25, Encoding::Year1900};
inline constexpr Field positionRatings0{"positionRatings0", 27, Encoding::U8};
inline constexpr Field positionRatings1{"positionRatings1", 28, Encoding::U8};
inline constexpr Field positionRatings2{"positionRatings2", 29, Encoding::U8};
inline constexpr Field currentSkill{"currentSkill", 30, Encoding::U8};
inline constexpr Field potentialSkill{"potentialSkill", 32, Encoding::U8};
inline constexpr Field wages{"wages", 71, Encoding::U16};
inline constexpr Field contractDay{"contractDay", 79, Encoding::U8};
inline constexpr Field contractMonth{"contractMonth", 80, Encoding::U8};
inline constexpr Field contractYear{"contractYear", 81, Encoding::Year1900};
inline constexpr Field winBonus{"winBonus", 83, Encoding::Flag};
inline constexpr Field goalBonus{"goalBonus", 84, Encoding::Flag};
inline constexpr Field promotionBonus{"promotionBonus", 85, Encoding::Flag};
inline constexpr Field domesticTrophyBonus{"domesticTrophyBonus", 86, Encoding::Flag};
inline constexpr Field europeanTrophyBonus{"europeanTrophyBonus", 87, Encoding::Flag};
inline constexpr Field bigClubRelease{"bigClubRelease", 88, Encoding::Flag};
inline constexpr Field relegationRelease{"relegationRelease", 89, Encoding::Flag};
inline constexpr Field nonPromotionRelease{"nonPromotionRelease", 90, Encoding::Flag};
inline constexpr Field freeTransferOnExpiry{"freeTransferOnExpiry", 91, Encoding::Flag};
inline constexpr Field managerJobRelease{"managerJobRelease", 92, Encoding::Flag};
inline constexpr Field addedPlayerOneByte{"byte93", 93, Encoding::U8};  ///< 1 in an added player
inline constexpr Field transferStatus{"transferStatus", 129, Encoding::U8};
inline constexpr Field condition{"condition", 168, Encoding::U8};
inline constexpr Field injury{"injury", 172, Encoding::U8};
inline constexpr Field periodOut{"periodOut", 174, Encoding::U8};
inline constexpr Field domesticBans{"domesticBans", 181, Encoding::U8};
inline constexpr Field suspensionDay{"suspensionDay", 182, Encoding::U8};
inline constexpr Field suspensionMonth{"suspensionMonth", 183, Encoding::U8};
inline constexpr Field suspensionYear{"suspensionYear", 184, Encoding::U8};  ///< as shown, no 1900 base
inline constexpr Field europeanBans{"europeanBans", 191, Encoding::U8};
inline constexpr Field internationalBans{"internationalBans", 201, Encoding::U8};

/// The ten bonus and clause flags, bytes 83..92 in order.
inline constexpr std::array<Field, 10> contractFlags{
    winBonus,          goalBonus,         promotionBonus,      domesticTrophyBonus,  europeanTrophyBonus,
    bigClubRelease,    relegationRelease, nonPromotionRelease, freeTransferOnExpiry, managerJobRelease};

// ---------------------------------------------------------------------------
// Playing skills: skill i in byte skillsOffset + i.

inline constexpr std::uint16_t skillsOffset = 208;
inline constexpr std::size_t skillCount = 25;

struct Skill {
  std::string_view name;   ///< field name for scripts
  std::string_view label;  ///< the editor's label
};

inline constexpr std::array<Skill, skillCount> skills{{
    {"aggression", "aggresion"},       {"ability", "ability"},
    {"bigOccasion", "big occasion"},   {"morale", "morale"},
    {"consistency", "consistency"},    {"creativity", "creativity"},
    {"determination", "determination"}, {"dirtiness", "dirtyness"},
    {"dribbling", "dribbling"},        {"flair", "flair"},
    {"heading", "heading"},            {"influence", "influence"},
    {"injuryProneness", "injury pron."}, {"intelligence", "intelligence"},
    {"marking", "marking"},            {"offTheBall", "off the ball"},
    {"pace", "pace"},                  {"passing", "passing"},
    {"positioning", "positioning"},    {"setPieces", "set pieces"},
    {"shooting", "shooting"},          {"stamina", "stamina"},
    {"strength", "strength"},          {"tackling", "tackling"},
    {"technique", "technique"},
}};

constexpr Field skillField(std::size_t i) {
  return Field{skills[i].name, static_cast<std::uint16_t>(skillsOffset + i), Encoding::U8};
}

// ---------------------------------------------------------------------------
// Position ratings: ten ratings 0, 1 or 2, two bits each in bytes 27..29.

inline constexpr std::uint16_t positionRatingsOffset = 27;
inline constexpr std::size_t positionRatingCount = 10;

struct PositionRatingSlot {
  std::string_view name;     ///< field name for scripts
  std::string_view control;  ///< the editor's radio group
  std::string_view label;
  std::uint8_t byteIndex;    ///< 0..2: byte 27 + byteIndex
  std::uint8_t lowBit;       ///< the pair is (lowBit, lowBit + 1)
};

/// In file order: byte 27 bits 0..7, byte 28 bits 0..7, byte 29 bits 0..3.
inline constexpr std::array<PositionRatingSlot, positionRatingCount> positionRatingSlots{{
    {"goalkeeper", "rg_gk", "Gk", 0, 0},
    {"sweeper", "rg_swp", "Sweeper", 0, 2},
    {"defender", "rg_def", "D", 0, 4},
    {"anchor", "rg_anch", "Anchor", 0, 6},
    {"midfielder", "rg_mid", "M", 1, 0},
    {"support", "rg_sup", "Support", 1, 2},
    {"attacker", "rg_att", "A", 1, 4},
    {"rightSide", "rg_right", "R", 1, 6},
    {"leftSide", "rg_left", "L", 2, 0},
    {"centre", "rg_center", "C", 2, 2},
}};

/// The three bytes that hold the ratings; a slot's byteIndex counts into this.
inline constexpr std::array<Field, 3> positionRatingBytes{positionRatings0, positionRatings1, positionRatings2};

/// Bits of byte 29 that no rating uses.
inline constexpr std::uint8_t unusedRatingBitsOfLastByte = 0xF0;

/// The pairs do not overlap and fill bytes 27 and 28 and the low half of 29.
constexpr bool ratingPairsTileTheirBytes() {
  std::array<std::uint8_t, 3> used{};
  for (const auto& slot : positionRatingSlots) {
    const auto pair = static_cast<std::uint8_t>(3u << slot.lowBit);
    if (slot.byteIndex > 2 || slot.lowBit > 6 || slot.lowBit % 2 != 0 || (used[slot.byteIndex] & pair)) return false;
    used[slot.byteIndex] |= pair;
  }
  return used[0] == 0xFF && used[1] == 0xFF && used[2] == static_cast<std::uint8_t>(~unusedRatingBitsOfLastByte);
}
static_assert(ratingPairsTileTheirBytes(), "the ten rating pairs must tile bytes 27..29 as laid out");

/// A pair decodes as 1 when its low bit is set (whatever the high bit), else
/// 2 when its high bit is set, else 0.
constexpr int decodeRating(std::uint8_t byte, std::uint8_t lowBit) {
  // Without a branch: an export decodes ten ratings per player, at random.
  const int low = (byte >> lowBit) & 1;
  const int high = (byte >> (lowBit + 1)) & 1;
  return low | ((high & ~low) << 1);
}
static_assert(decodeRating(0b00, 0) == 0 && decodeRating(0b01, 0) == 1 && decodeRating(0b10, 0) == 2 &&
              decodeRating(0b11, 0) == 1 && decodeRating(0b1000'0000, 6) == 2 && decodeRating(0b0100'0000, 6) == 1);

/// The bits of a rating: 0 neither, 1 the low bit only, 2 the high bit only.
constexpr std::uint8_t encodeRating(int rating, std::uint8_t lowBit) {
  return rating == 1 ? static_cast<std::uint8_t>(1u << lowBit)
         : rating == 2 ? static_cast<std::uint8_t>(1u << (lowBit + 1))
                       : 0;
}

/// @p byte with the pair at @p lowBit replaced by @p rating's bits and every
/// other bit kept: one rating written without touching its neighbours.
constexpr std::uint8_t withRating(std::uint8_t byte, std::uint8_t lowBit, int rating) {
  const auto pairBits = static_cast<std::uint8_t>(3u << lowBit);
  return static_cast<std::uint8_t>((byte & ~pairBits) | encodeRating(rating, lowBit));
}
static_assert(withRating(0b1111'1111, 2, 2) == 0b1111'1011 && withRating(0, 6, 1) == 0b0100'0000);

// ---------------------------------------------------------------------------
// Value lists.

/// Byte 129: the stored value is the position in this list.
inline constexpr std::array<std::string_view, 6> transferStatusTexts{
    "Unknown", "Transfer listed by club", "Transfer listed by request", "Listed for loan", "On a free transfer",
    "Unavailable"};

/// Byte 172: the stored value is the position in this list (0 = "none").
inline constexpr std::array<std::string_view, 78> injuryTexts{
    "none", "a cold", "the flu", "a virus", "food poisoning", "a twisted ankle", "a sprained ankle",
    "a damaged foot", "a stubbed toe", "a damaged heel", "a broken toe", "strained ankle ligaments",
    "a damaged achilles tendon", "torn ankle ligaments", "a broken ankle", "a broken foot", "a bruised shin",
    "a calf strain", "a torn calf muscle", "a gashed leg", "shin splints", "a broken leg", "a twisted knee",
    "strained knee ligaments", "a damaged knee cap", "damaged knee cartilage", "torn knee ligaments",
    "a damaged cruciate ligament", "a pulled hamstring", "a bruised thigh", "a thigh strain", "a torn hamstring",
    "a dead leg", "a gashed leg", "a broken leg", "a groin strain", "a torn groin muscle", "a hip injury",
    "a broken pelvis", "bruised ribs", "a chest injury", "a back strain", "fractured ribs", "broken ribs",
    "a slipped disk", "a damaged spine", "a stubbed finger", "a cut hand", "a broken finger", "a broken hand",
    "a sprained wrist", "a strained wrist", "a damaged elbow", "a fractured wrist", "a gashed arm",
    "a fractured arm", "a broken wrist", "a broken arm", "a damaged shoulder", "a dislocated shoulder",
    "a broken shoulder", "a strained neck", "a damaged neck", "a broken collarbone", "a bruised head",
    "a facial injury", "a gashed head", "a bruised jaw", "concussion", "a broken nose", "a fractured jaw",
    "a dislocated jaw", "a fractured cheekbone", "a broken cheekbone", "a broken jaw", "a fractured skull", "",
    ""};

// ---------------------------------------------------------------------------
// Every named field in file order, the 25 skills as one-byte fields at the end.

inline constexpr std::array<Field, 39> fixedFields{
    nationality,      caps,             capsFixByte,        goals,
    club,             addedPlayerZeroByte, birthDay,        birthMonth,
    birthYear,        positionRatings0, positionRatings1,   positionRatings2,
    currentSkill,     potentialSkill,   wages,              contractDay,
    contractMonth,    contractYear,     winBonus,           goalBonus,
    promotionBonus,   domesticTrophyBonus, europeanTrophyBonus, bigClubRelease,
    relegationRelease, nonPromotionRelease, freeTransferOnExpiry, managerJobRelease,
    addedPlayerOneByte, transferStatus, condition,          injury,
    periodOut,        domesticBans,     suspensionDay,      suspensionMonth,
    suspensionYear,   europeanBans,     internationalBans};

inline constexpr auto fields = [] {
  std::array<Field, fixedFields.size() + skillCount> all{};
  for (std::size_t i = 0; i < fixedFields.size(); ++i) all[i] = fixedFields[i];
  for (std::size_t i = 0; i < skillCount; ++i) all[fixedFields.size() + i] = skillField(i);
  return all;
}();

static_assert(fieldsInOrder(fields, blockLength), "player fields must be in file order inside the block");

}  // namespace fb::player
