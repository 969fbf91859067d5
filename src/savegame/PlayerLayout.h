/*
 * Describes at compile time where the values of a player record lie in its fixed block, how they
 * are encoded and which ranges they accept. The schemaFields table is the source: the named Field
 * constants, contractFlags, fixedFields and fields are looked up in it or expanded from it, so an
 * offset is changed there and the rest follows. The position ratings are packed two bits each, so
 * they have their own slot table and their own decode and encode functions working on single
 * bytes. Static assertions tie the tables together, and a mismatch they cover stops the build.
 */
#pragma once
/// @file
/// The player record of "pldata<N>.svg": two name parts (first name, second
/// name), then a fixed block of 337 bytes. The same in every release.
/// Offsets count from the record position, the first byte of the fixed block.

#include "savegame/RecordField.h"
#include "savegame/Schema.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace fb::player {

// Goes into the schema once per release entry and also bounds the order check on the expanded list
// at the end. Bytes of the block without a schema entry, such as 0..7, still count towards it.
inline constexpr std::uint32_t blockLength = 337;

// ---------------------------------------------------------------------------
// Playing skills: skill i in byte skillsOffset + i.

inline constexpr std::uint16_t skillsOffset = 208;
// With the first skill at byte 208, the last one lies at 208 + 24 = 232.
inline constexpr std::size_t skillCount = 25;

// The texts of one skill. Its byte is not stored here, because the position in the skills array
// gives it; the order of that array is therefore part of the file layout.
struct Skill {
  std::string_view name;   ///< field name for scripts
  std::string_view label;  ///< the editor's label
};

// The entry order decides the bytes: aggression is byte 208, ability 209, technique 232. Swapping
// two entries would still compile, since the assertion further down compares the count alone, but
// both bytes would then go by the wrong names.
inline constexpr std::array<Skill, skillCount> skills{{
    {"aggression", "aggresion"},
    {"ability", "ability"},
    {"bigOccasion", "big occasion"},
    {"morale", "morale"},
    {"consistency", "consistency"},
    {"creativity", "creativity"},
    {"determination", "determination"},
    {"dirtiness", "dirtyness"},
    {"dribbling", "dribbling"},
    {"flair", "flair"},
    {"heading", "heading"},
    {"influence", "influence"},
    {"injuryProneness", "injury pron."},
    {"intelligence", "intelligence"},
    {"marking", "marking"},
    {"offTheBall", "off the ball"},
    {"pace", "pace"},
    {"passing", "passing"},
    {"positioning", "positioning"},
    {"setPieces", "set pieces"},
    {"shooting", "shooting"},
    {"stamina", "stamina"},
    {"strength", "strength"},
    {"tackling", "tackling"},
    {"technique", "technique"},
}};

// ---------------------------------------------------------------------------
// Position ratings: ten ratings 0, 1 or 2, two bits each in bytes 27..29.

inline constexpr std::uint16_t positionRatingsOffset = 27;
// Ten pairs take 20 bits: two whole bytes and the low half of a third.
inline constexpr std::size_t positionRatingCount = 10;

// Locates one two-bit rating: byteIndex picks the byte and lowBit the pair in it. For attacker (1,
// 4) the rating is in bits 4 and 5 of byte 28.
struct PositionRatingSlot {
  std::string_view name;     ///< field name for scripts
  std::string_view control;  ///< the editor's radio group
  std::string_view label;
  std::uint8_t byteIndex;  ///< 0..2: byte 27 + byteIndex
  std::uint8_t lowBit;     ///< the pair is (lowBit, lowBit + 1)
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

/// Bits of byte 29 that no rating uses.
inline constexpr std::uint8_t unusedRatingBitsOfLastByte = 0xF0;

/// The pairs do not overlap and fill bytes 27 and 28 and the low half of 29.
constexpr bool ratingPairsTileTheirBytes() {
  // Collects the bits claimed so far in the three bytes, so that an overlap shows up as a bit that
  // is already set.
  std::array<std::uint8_t, 3> used{};
  for (const auto& slot : positionRatingSlots) {
    // Both bits of the slot; for support, with lowBit 2, this is 0b1100.
    const auto pair = static_cast<std::uint8_t>(3u << slot.lowBit);
    // The byteIndex test has to come first, because it keeps used from being indexed past its end.
    // A lowBit above 6 would push the high bit out of the byte, and an odd one would straddle two
    // neighbouring pairs.
    if (slot.byteIndex > 2 || slot.lowBit > 6 || slot.lowBit % 2 != 0 || (used[slot.byteIndex] & pair)) return false;
    used[slot.byteIndex] |= pair;
  }
  // Rules out gaps, which the loop doesn't notice. The last byte must come to 0x0F. The cast
  // matters: ~ works on an int, so without it the right side would have its upper bits set and
  // could not equal a byte.
  return used[0] == 0xFF && used[1] == 0xFF && used[2] == static_cast<std::uint8_t>(~unusedRatingBitsOfLastByte);
}
static_assert(ratingPairsTileTheirBytes(), "the ten rating pairs must tile bytes 27..29 as laid out");

/// A pair decodes as 1 when its low bit is set (whatever the high bit), else
/// 2 when its high bit is set, else 0.
constexpr int decodeRating(std::uint8_t byte, std::uint8_t lowBit) {
  // Without a branch: an export decodes ten ratings per player, at random.
  const int low = (byte >> lowBit) & 1;
  // For the topmost pair, lowBit 6, this reads bit 7, so lowBit must not exceed 6.
  const int high = (byte >> (lowBit + 1)) & 1;
  // The high bit counts when the low one is clear. For 0b10, low is 0, so high passes the mask and
  // is shifted up to 2; for 0b11, ~low clears it and the result is 1.
  return low | ((high & ~low) << 1);
}
// Covers the four patterns of a pair, then the top pair of a byte, where the high bit is bit 7.
static_assert(decodeRating(0b00, 0) == 0 && decodeRating(0b01, 0) == 1 && decodeRating(0b10, 0) == 2 &&
              decodeRating(0b11, 0) == 1 && decodeRating(0b1000'0000, 6) == 2 && decodeRating(0b0100'0000, 6) == 1);

/// The bits of a rating: 0 neither, 1 the low bit only, 2 the high bit only.
constexpr std::uint8_t encodeRating(int rating, std::uint8_t lowBit) {
  // With lowBit 4, rating 1 gives 0x10 and rating 2 gives 0x20. A rating outside 0..2 ends up as 0
  // instead of spilling into other pairs. Both bits together are never produced, so a stored 0b11,
  // which decodes as 1, becomes 0b01 when it is decoded and encoded again.
  return rating == 1   ? static_cast<std::uint8_t>(1u << lowBit)
         : rating == 2 ? static_cast<std::uint8_t>(1u << (lowBit + 1))
                       : 0;
}

/// The bits that @p ratings, one for each slot in positionRatingSlots order,
/// set in rating byte @p byteIndex (byte 27 + byteIndex); the bits no rating
/// uses are 0.
constexpr std::uint8_t ratingBits(const auto& ratings, std::size_t byteIndex) {
  // Starts from an empty byte rather than the stored one. A caller that must keep the high half of
  // byte 29 has to merge it in itself, with unusedRatingBitsOfLastByte as the mask.
  std::uint8_t bits = 0;
  // Goes through the ten slots and takes those of the wanted byte. ORing them is enough because
  // the pairs do not overlap. A byteIndex above 2 matches no slot and gives 0.
  for (std::size_t i = 0; i < positionRatingCount; ++i) {
    const auto& slot = positionRatingSlots[i];
    // The index i is shared by ratings and slots, so ratings must hold at least ten values in slot
    // order. The cast lets the caller pass other number types than int.
    if (slot.byteIndex == byteIndex) bits |= encodeRating(static_cast<int>(ratings[i]), slot.lowBit);
  }
  return bits;
}
// In byte 0, goalkeeper 1 sets bit 0 and sweeper 2 sets bit 3, which makes 0b1001. In byte 2,
// leftSide 2 sets bit 1 and centre 1 sets bit 2, which makes 0b0110.
static_assert(ratingBits(std::array<int, positionRatingCount>{1, 2, 0, 0, 0, 0, 0, 0, 2, 1}, 0) == 0b1001 &&
              ratingBits(std::array<int, positionRatingCount>{1, 2, 0, 0, 0, 0, 0, 0, 2, 1}, 2) == 0b0110);

/// @p byte with the pair at @p lowBit replaced by @p rating's bits and every
/// other bit kept: one rating written without touching its neighbours.
constexpr std::uint8_t withRating(std::uint8_t byte, std::uint8_t lowBit, int rating) {
  // The old pair must be cleared before the new bits go in. Otherwise writing 2 over a stored 1
  // would leave both bits set, and that decodes as 1.
  const auto pairBits = static_cast<std::uint8_t>(3u << lowBit);
  // For byte 0xFF, lowBit 2 and rating 2, clearing 0b1100 leaves 0xF3, and adding 0b1000 gives
  // 0xFB. The cast is needed because the operands are widened to int.
  return static_cast<std::uint8_t>((byte & ~pairBits) | encodeRating(rating, lowBit));
}
// The second case writes into an empty byte at the top pair: rating 1 at lowBit 6 sets bit 6
// alone.
static_assert(withRating(0b1111'1111, 2, 2) == 0b1111'1011 && withRating(0, 6, 1) == 0b0100'0000);

// ---------------------------------------------------------------------------
// Value lists.

/// Byte 129: the stored value is the position in this list.
inline constexpr std::array<std::string_view, 6> transferStatusTexts{
    "Unknown",         "Transfer listed by club", "Transfer listed by request",
    "Listed for loan", "On a free transfer",      "Unavailable"};

/// Byte 172: the stored value is the position in this list (0 = "none").
inline constexpr std::array<std::string_view, 78> injuryTexts{"none",
                                                              "a cold",
                                                              "the flu",
                                                              "a virus",
                                                              "food poisoning",
                                                              "a twisted ankle",
                                                              "a sprained ankle",
                                                              "a damaged foot",
                                                              "a stubbed toe",
                                                              "a damaged heel",
                                                              "a broken toe",
                                                              "strained ankle ligaments",
                                                              "a damaged achilles tendon",
                                                              "torn ankle ligaments",
                                                              "a broken ankle",
                                                              "a broken foot",
                                                              "a bruised shin",
                                                              "a calf strain",
                                                              "a torn calf muscle",
                                                              "a gashed leg",
                                                              "shin splints",
                                                              "a broken leg",
                                                              "a twisted knee",
                                                              "strained knee ligaments",
                                                              "a damaged knee cap",
                                                              "damaged knee cartilage",
                                                              "torn knee ligaments",
                                                              "a damaged cruciate ligament",
                                                              "a pulled hamstring",
                                                              "a bruised thigh",
                                                              "a thigh strain",
                                                              "a torn hamstring",
                                                              "a dead leg",
                                                              "a gashed leg",
                                                              "a broken leg",
                                                              "a groin strain",
                                                              "a torn groin muscle",
                                                              "a hip injury",
                                                              "a broken pelvis",
                                                              "bruised ribs",
                                                              "a chest injury",
                                                              "a back strain",
                                                              "fractured ribs",
                                                              "broken ribs",
                                                              "a slipped disk",
                                                              "a damaged spine",
                                                              "a stubbed finger",
                                                              "a cut hand",
                                                              "a broken finger",
                                                              "a broken hand",
                                                              "a sprained wrist",
                                                              "a strained wrist",
                                                              "a damaged elbow",
                                                              "a fractured wrist",
                                                              "a gashed arm",
                                                              "a fractured arm",
                                                              "a broken wrist",
                                                              "a broken arm",
                                                              "a damaged shoulder",
                                                              "a dislocated shoulder",
                                                              "a broken shoulder",
                                                              "a strained neck",
                                                              "a damaged neck",
                                                              "a broken collarbone",
                                                              "a bruised head",
                                                              "a facial injury",
                                                              "a gashed head",
                                                              "a bruised jaw",
                                                              "concussion",
                                                              "a broken nose",
                                                              "a fractured jaw",
                                                              "a dislocated jaw",
                                                              "a fractured cheekbone",
                                                              "a broken cheekbone",
                                                              "a broken jaw",
                                                              "a fractured skull",
                                                              "",
                                                              ""};

// ---------------------------------------------------------------------------
// The fields, in file order: one line each.

using enum FieldKind;
using enum Access;

/// The teams an added player belongs to, the same in every savegame and release.
inline constexpr std::uint16_t addedPlayerNationality = 568;
// Used as the added value of the club entry below. That entry is ReadOnly, so this default and the
// swap named in its readOnlyWhy are separate ways for the byte pair to change.
inline constexpr std::uint16_t addedPlayerClub = 230;

/// Player add writes wages 0, below the window's 1..65000.
inline constexpr ValueRange wagesScripts{0, 65000};

// One line per field, however long:
// clang-format off
inline constexpr std::array schemaFields{
    SchemaField{.name = "nationality", .offset = at(8), .encoding = Encoding::U16, .kind = TeamRef, .access = NationalTeam, .saveStep = 1, .added = addedPlayerNationality, .label = "Nationality", .help = "his nationality: a national team"},
    SchemaField{.name = "caps", .offset = at(10), .encoding = Encoding::U8, .window = ValueRange{0, 255}, .saveStep = 2, .added = 1, .label = "Caps", .help = "international caps"},
    SchemaField{.name = "capsFixByte", .offset = at(12), .encoding = Encoding::U8, .access = ReadOnly, .added = 0, .help = "0 until Fix caps bug sets it to 1", .readOnlyWhy = "fix-caps changes it"},
    SchemaField{.name = "goals", .offset = at(14), .encoding = Encoding::U8, .window = ValueRange{0, 255}, .saveStep = 2, .added = 0, .label = "Goals", .help = "international goals"},
    SchemaField{.name = "club", .offset = at(18), .encoding = Encoding::U16, .kind = TeamRef, .access = ReadOnly, .added = addedPlayerClub, .help = "the team he plays for", .readOnlyWhy = "swap changes it"},
    SchemaField{.name = "byte22", .offset = at(22), .encoding = Encoding::U8, .kind = Raw, .access = Hidden, .added = 0, .help = "0 in an added player"},
    SchemaField{.name = "birthDay", .offset = at(23), .encoding = Encoding::U8, .window = ValueRange{1, 31}, .saveStep = 2, .label = "Date of birth", .help = "date of birth: day"},
    SchemaField{.name = "birthMonth", .offset = at(24), .encoding = Encoding::U8, .window = ValueRange{1, 12}, .saveStep = 2, .help = "date of birth: month"},
    SchemaField{.name = "birthYear", .offset = at(25), .encoding = Encoding::Year1900, .kind = Year, .window = ValueRange{0, 2500}, .saveStep = 2, .help = "date of birth: year"},
    SchemaField{.name = "positionRatings", .offset = at(positionRatingsOffset), .encoding = Encoding::U8, .kind = RatingPairs, .count = 3, .window = ValueRange{0, 2}, .saveStep = 3, .help = "how well he plays each position: 0, 1 or 2 (the editor's three buttons)"},
    SchemaField{.name = "currentSkill", .offset = at(30), .encoding = Encoding::U8, .window = ValueRange{0, 255}, .saveStep = 10, .label = "Currrent skill", .help = "current skill"},
    SchemaField{.name = "potentialSkill", .offset = at(32), .encoding = Encoding::U8, .window = ValueRange{0, 255}, .saveStep = 10, .label = "Potential skill", .help = "potential skill"},
    SchemaField{.name = "wages", .offset = at(71), .encoding = Encoding::U16, .kind = Money, .window = ValueRange{1, 65000}, .scripts = wagesScripts, .saveStep = 8, .added = 0, .label = "Wages", .help = "wages (Player add writes 0)"},
    SchemaField{.name = "contractDay", .offset = at(79), .encoding = Encoding::U8, .window = ValueRange{1, 31}, .saveStep = 4, .added = 1, .label = "Contract expires", .help = "contract ends: day"},
    SchemaField{.name = "contractMonth", .offset = at(80), .encoding = Encoding::U8, .window = ValueRange{1, 12}, .saveStep = 4, .added = 8, .help = "contract ends: month"},
    SchemaField{.name = "contractYear", .offset = at(81), .encoding = Encoding::Year1900, .kind = Year, .window = ValueRange{0, 2500}, .saveStep = 4, .added = 1996, .help = "contract ends: year"},
    SchemaField{.name = "winBonus", .offset = at(83), .encoding = Encoding::Flag, .kind = Flag, .saveStep = 9, .label = "win bonus", .help = "contract: win bonus"},
    SchemaField{.name = "goalBonus", .offset = at(84), .encoding = Encoding::Flag, .kind = Flag, .saveStep = 9, .label = "goal bonus", .help = "contract: goal bonus"},
    SchemaField{.name = "promotionBonus", .offset = at(85), .encoding = Encoding::Flag, .kind = Flag, .saveStep = 9, .label = "promotion bonus", .help = "contract: promotion bonus"},
    SchemaField{.name = "domesticTrophyBonus", .offset = at(86), .encoding = Encoding::Flag, .kind = Flag, .saveStep = 9, .label = "domestic trophy bonus", .help = "contract: domestic trophy bonus"},
    SchemaField{.name = "europeanTrophyBonus", .offset = at(87), .encoding = Encoding::Flag, .kind = Flag, .saveStep = 9, .label = "european trophy bonus", .help = "contract: European trophy bonus"},
    SchemaField{.name = "bigClubRelease", .offset = at(88), .encoding = Encoding::Flag, .kind = Flag, .saveStep = 9, .label = "big club release", .help = "contract: released when a big club asks"},
    SchemaField{.name = "relegationRelease", .offset = at(89), .encoding = Encoding::Flag, .kind = Flag, .saveStep = 9, .label = "relegation release", .help = "contract: released on relegation"},
    SchemaField{.name = "nonPromotionRelease", .offset = at(90), .encoding = Encoding::Flag, .kind = Flag, .saveStep = 9, .label = "non-promotion release", .help = "contract: released when not promoted"},
    SchemaField{.name = "freeTransferOnExpiry", .offset = at(91), .encoding = Encoding::Flag, .kind = Flag, .saveStep = 9, .label = "free transfer on expiry", .help = "contract: free transfer when it ends"},
    SchemaField{.name = "managerJobRelease", .offset = at(92), .encoding = Encoding::Flag, .kind = Flag, .saveStep = 9, .label = "manager job release", .help = "contract: released for a manager's job"},
    SchemaField{.name = "byte93", .offset = at(93), .encoding = Encoding::U8, .kind = Raw, .access = Hidden, .added = 1, .help = "1 in an added player"},
    SchemaField{.name = "transferStatus", .offset = at(129), .encoding = Encoding::U8, .kind = List, .window = listRange(transferStatusTexts.size()), .values = transferStatusTexts, .saveStep = 6, .added = 4},  // "On a free transfer"
    SchemaField{.name = "condition", .offset = at(168), .encoding = Encoding::U8, .window = ValueRange{1, 100}, .saveStep = 6, .label = "condition", .help = "condition (fitness)"},
    SchemaField{.name = "injury", .offset = at(172), .encoding = Encoding::U8, .kind = List, .window = listRange(injuryTexts.size()), .values = injuryTexts, .saveStep = 6, .added = 0, .label = "injuries", .help = "0 none, else one of the editor's injury list (1 a cold ... 75 a fractured skull)"},
    SchemaField{.name = "periodOut", .offset = at(174), .encoding = Encoding::U8, .window = noLimit, .saveStep = 6, .added = 0, .label = "period out", .help = "how long an injury keeps him out"},
    SchemaField{.name = "domesticBans", .offset = at(181), .encoding = Encoding::U8, .window = ValueRange{0, 99}, .saveStep = 7, .label = "domestic bans", .help = "matches banned at home"},
    SchemaField{.name = "suspensionDay", .offset = at(182), .encoding = Encoding::U8, .window = ValueRange{0, 31}, .saveStep = 7, .label = "date of domestic suspension", .help = "suspended until: day"},
    SchemaField{.name = "suspensionMonth", .offset = at(183), .encoding = Encoding::U8, .window = ValueRange{0, 12}, .saveStep = 7, .help = "suspended until: month"},
    SchemaField{.name = "suspensionYear", .offset = at(184), .encoding = Encoding::U8, .window = ValueRange{0, 99}, .saveStep = 7, .help = "suspended until: year as stored (no 1900 added)"},
    SchemaField{.name = "europeanBans", .offset = at(191), .encoding = Encoding::U8, .window = ValueRange{0, 99}, .saveStep = 7, .label = "european bans", .help = "matches banned in Europe"},
    SchemaField{.name = "internationalBans", .offset = at(201), .encoding = Encoding::U8, .window = ValueRange{0, 99}, .saveStep = 7, .label = "international bans", .help = "international matches banned"},
    SchemaField{.name = "skills", .offset = at(skillsOffset), .encoding = Encoding::U8, .kind = Skills, .count = skillCount, .window = ValueRange{1, 100}, .saveStep = 5, .help = "the 25 skills"},
};
// clang-format on

/// Two name parts, a block of 337 bytes whose first byte is the record position.
inline constexpr std::array<std::string_view, 2> namePartNames{"firstName", "secondName"};
// The three lengths are equal because the block has one size in the three releases; a record whose
// size differs gives different numbers here, as the manager record does with 39, 39 and 38.
inline constexpr RecordSchema schema{{namePartNames, {blockLength, blockLength, blockLength}, 0, 2}, schemaFields};

// A new field must be inserted at the place its offset calls for, not appended. The expanded lists
// below copy the table's order, so they rely on this check as well.
static_assert(schemaFieldsInOrder(schemaFields, schema.framing),
              "player fields must be in file order inside the block");
static_assert(schemaFieldsWellFormed(schemaFields));
// Three bytes hold 3 * 8 = 24 bits; less the four unused ones, that leaves 20, which is two for
// each of the ten ratings.
static_assert(fieldNamed(schemaFields, "positionRatings").width() * 8 - 4 == 2 * positionRatingCount,
              "the rating bytes hold the ten pairs and four unused bits");
// skillField uses one index for both the schema entry and the name table, so the two must have the
// same length.
static_assert(fieldNamed(schemaFields, "skills").count == skills.size());

// ---------------------------------------------------------------------------
// Fields that code picks out by name.

consteval Field named(std::string_view name) { return fieldNamed(schemaFields, name).field(); }

// The lookup by name happens during compilation, so these constants cost no search at run time and
// repeat no offset. The string must match the name in the table exactly; renaming an entry there
// means changing it here too.
inline constexpr Field nationality = named("nationality");  ///< team number
// One byte, so 255 is both the top of its window and the most it can hold.
inline constexpr Field caps = named("caps");
inline constexpr Field capsFixByte = named("capsFixByte");  ///< the caps repair raises 0 to 1
inline constexpr Field goals = named("goals");
inline constexpr Field club = named("club");                   ///< team number
// Its entry is Hidden and goes by its offset in the table, so code asks for it as "byte22"; byte93
// below is handled the same way.
inline constexpr Field addedPlayerZeroByte = named("byte22");  ///< 0 in an added player
// The date of birth takes three adjacent bytes, 23 to 25, as day, month and year. The windows
// check the parts one by one, so a date such as 31 February passes them.
inline constexpr Field birthDay = named("birthDay");
inline constexpr Field birthMonth = named("birthMonth");
// Encoded as Year1900, unlike suspensionYear, which is a plain byte. The two must not be compared
// or copied without converting between them.
inline constexpr Field birthYear = named("birthYear");
// Byte 30, while potentialSkill is byte 32. Byte 31 between them belongs to no schema entry, so
// the two cannot be read as one run.
inline constexpr Field currentSkill = named("currentSkill");
inline constexpr Field potentialSkill = named("potentialSkill");
// Two bytes, at 71 and 72. The window ends at 65000, although 16 bits could hold up to 65535.
inline constexpr Field wages = named("wages");
// Bytes 79 to 81 hold day, month and year. In an added player the table's values make this 1
// August 1996, with the year given in full and left to the encoding.
inline constexpr Field contractDay = named("contractDay");
inline constexpr Field contractMonth = named("contractMonth");
inline constexpr Field contractYear = named("contractYear");
// The first of the ten flag bytes. Four of them have a constant of their own; the others are
// reached through contractFlags.
inline constexpr Field winBonus = named("winBonus");
inline constexpr Field goalBonus = named("goalBonus");
inline constexpr Field promotionBonus = named("promotionBonus");
// The last flag, byte 92. The assertion below contractFlags uses it to confirm that the list is
// complete.
inline constexpr Field managerJobRelease = named("managerJobRelease");
inline constexpr Field addedPlayerOneByte = named("byte93");  ///< 1 in an added player
// A position in transferStatusTexts, so reordering those texts would change the meaning of stored
// values.
inline constexpr Field transferStatus = named("transferStatus");
inline constexpr Field condition = named("condition");
// A position in injuryTexts. Go by the number and not the text: "a gashed leg" stands at both 19
// and 33 and "a broken leg" at 21 and 34, so a text does not lead back to one value. Positions 76
// and 77 have empty texts.
inline constexpr Field injury = named("injury");
inline constexpr Field periodOut = named("periodOut");
// The three ban counts are separate bytes, at 181, 191 and 201. Of these, the domestic one is
// followed directly by a suspension date, in bytes 182 to 184.
inline constexpr Field domesticBans = named("domesticBans");
// The windows for day and month start at 0 here, whereas those of the birth and contract dates
// start at 1, so code reading this date must cope with zeros.
inline constexpr Field suspensionDay = named("suspensionDay");
inline constexpr Field suspensionMonth = named("suspensionMonth");
inline constexpr Field suspensionYear = named("suspensionYear");  ///< as shown, no 1900 base
inline constexpr Field europeanBans = named("europeanBans");
inline constexpr Field internationalBans = named("internationalBans");

/// Byte i of the three that hold the ratings; a slot's byteIndex counts into this.
inline constexpr std::array<Field, 3> positionRatingBytes = [] {
  std::array<Field, 3> bytes{};
  // Elements 0, 1 and 2 of the entry are bytes 27, 28 and 29. A release has to be named to get an
  // element; which one makes no difference, as the player layout is the same in all of them.
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = fieldNamed(schemaFields, "positionRatings").element(Release::v200, i);
  return bytes;
}();
// Byte 27: goalkeeper, sweeper, defender and anchor, from the lowest pair up.
inline constexpr Field positionRatings0 = positionRatingBytes[0];
// Byte 28: midfielder, support, attacker and rightSide, from the lowest pair up.
inline constexpr Field positionRatings1 = positionRatingBytes[1];
// Byte 29: leftSide and centre in the low half. The high half belongs to no rating, so changing
// one rating through withRating keeps those bits.
inline constexpr Field positionRatings2 = positionRatingBytes[2];

/// Looked up once, here: the walks take every skill of every record.
inline constexpr const SchemaField& skillsSchemaField = fieldNamed(schemaFields, "skills");

/// Skill i as a one-byte field named as the skill.
constexpr Field skillField(std::size_t i) {
  // Takes the byte from the schema entry and the name from the skills table: i = 16 gives byte
  // 224, named "pace". The index is not checked here, so it must be below skillCount.
  Field field = skillsSchemaField.element(Release::v200, i);
  field.name = skills[i].name;
  return field;
}

/// The ten bonus and clause flags, bytes 83..92 in order.
inline constexpr auto contractFlags = [] {
  // The size is fixed by hand. An eleventh Flag entry in the schema would write past the end,
  // which is rejected during constant evaluation, so the number has to grow along with the table.
  std::array<Field, 10> flags{};
  std::size_t n = 0;
  for (const SchemaField& field : schemaFields) {
    // Flags are picked by kind and not by offset, so a Flag entry added elsewhere in the record
    // would land in this list too.
    if (field.kind == Flag) flags[n++] = field.field();
  }
  return flags;
}();
// With one flag fewer in the schema, the last element would stay a default Field; this comparison
// catches that.
static_assert(contractFlags.back().offset == managerJobRelease.offset);

/// Every field one element at a time, in file order: the rating bytes, the
/// 25 skills at the end.
inline constexpr auto fixedFields = [] {
  // With the 38 entries of the schema this is 39: one less for the skills, two more because the
  // ratings entry expands to three bytes.
  std::array<Field, schemaFields.size() + 1> all{};  // the skills out, two more rating bytes
  std::size_t n = 0;
  for (const SchemaField& field : schemaFields) {
    // The skills are left out here so that the list holds what has a fixed name; fields appends
    // them with names from the skills table.
    if (field.kind == Skills) continue;
    // An entry with several elements takes as many places in the list. The ratings entry fills
    // three, which is why n runs separately from the schema position.
    for (std::size_t i = 0; i < field.count; ++i) {
      all[n] = field.element(Release::v200, i);
      // Gives the three rating bytes distinct names, so that a lookup or listing by name can tell
      // them apart. The array has exactly three names, matching the count of the ratings entry.
      if (field.kind == RatingPairs)
        all[n].name = std::array<std::string_view, 3>{"positionRatings0", "positionRatings1", "positionRatings2"}[i];
      ++n;
    }
  }
  return all;
}();

// The complete flat list, 39 fixed fields and then 25 skills, 64 in total. Putting the skills last
// keeps file order because their bytes, 208 to 232, come after internationalBans at 201.
inline constexpr auto fields = [] {
  std::array<Field, fixedFields.size() + skillCount> all{};
  for (std::size_t i = 0; i < fixedFields.size(); ++i) all[i] = fixedFields[i];
  for (std::size_t i = 0; i < skillCount; ++i) all[fixedFields.size() + i] = skillField(i);
  return all;
}();

// Checks the expanded list as well as the schema. A field placed in the schema behind the skills
// would come before them in this list, and the order would be broken here although the schema
// itself is in order.
static_assert(fieldsInOrder(fields, blockLength), "player fields must be in file order inside the block");

}  // namespace fb::player
