#pragma once
/// @file
/// The team record of "tmdata<N>.svg": four name parts, then a fixed block
/// whose length depends on the release. Every field is addressed from the
/// record position P, the byte just before the fixed block (the last text
/// byte of the fourth name part, or its skipped byte when that part is empty).

#include "savegame/RecordField.h"
#include "savegame/Release.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace fb::team {

/// Length of the fixed block: 1052 in "v2.00", 1042 in "v1.56", 807 in "Italian".
constexpr std::uint32_t teamBlockLength(Release release) {
  switch (release) {
    case Release::v156: return 1042;
    case Release::v200: return 1052;
    case Release::Italian: return 807;
  }
  return 0;
}

/// How far the squad and its count move in "v2.00".
constexpr std::uint32_t squadShift(Release release) { return release == Release::v200 ? 10 : 0; }

/// Where the team's manager number sits, from P.
constexpr std::uint16_t teamManagerOffset(Release release) { return release == Release::Italian ? 24 : 26; }

/// The national-team flag, from P; copied into the team index.
inline constexpr std::uint16_t nationalTeamFlagOffset = 21;

/// A 16-bit team or manager number that means none.
inline constexpr std::uint16_t none = 0xFFFF;

// ---------------------------------------------------------------------------
// Fields, offsets from P, in file order. Release-dependent ones are functions.

inline constexpr Field nationalTeamFlag{"nationalTeamFlag", nationalTeamFlagOffset, Encoding::U8};

constexpr Field managerField(Release release) {
  return Field{"manager", teamManagerOffset(release), Encoding::U16};
}

inline constexpr Field homeColor1{"homeColor1", 41, Encoding::ColorCode};
inline constexpr Field homeColor2{"homeColor2", 43, Encoding::ColorCode};
inline constexpr Field awayColor1{"awayColor1", 45, Encoding::ColorCode};
inline constexpr Field awayColor2{"awayColor2", 47, Encoding::ColorCode};
inline constexpr Field popularity{"popularity", 49, Encoding::U8};
inline constexpr Field flexibility{"flexibility", 50, Encoding::U8};
inline constexpr Field formation{"formation", 53, Encoding::U8};
inline constexpr Field style{"style", 54, Encoding::U8};
inline constexpr Field stadiumCapacity{"stadiumCapacity", 57, Encoding::U24};
inline constexpr Field seaters{"seaters", 61, Encoding::U24};
inline constexpr Field supporters{"supporters", 65, Encoding::U8};
inline constexpr Field startingBalance{"startingBalance", 71, Encoding::I32};

/// The squad: squadCount player numbers (u16 each) from squadOffset, room for 33.
constexpr std::uint16_t squadOffset(Release release) { return static_cast<std::uint16_t>(159 + squadShift(release)); }
constexpr std::uint16_t squadCountOffset(Release release) {
  return static_cast<std::uint16_t>(225 + squadShift(release));
}
inline constexpr std::size_t squadCapacity = 33;

constexpr Field squadEntryField(Release release, std::size_t i) {
  return Field{"squad", static_cast<std::uint16_t>(squadOffset(release) + 2 * i), Encoding::U16};
}
constexpr Field squadCountField(Release release) { return Field{"squadCount", squadCountOffset(release), Encoding::U8}; }

// The season's money. Expenditures are stored as they are; the editor shows
// them negated.
inline constexpr Field seasonTickets{"seasonTickets", 405, Encoding::I32};
inline constexpr Field gateReceipts{"gateReceipts", 409, Encoding::I32};
inline constexpr Field tvPrizes{"tvPrizes", 413, Encoding::I32};
inline constexpr Field unusedIncome{"unusedIncome", 417, Encoding::I32};  ///< read by the editor, never written
inline constexpr Field playerSales{"playerSales", 421, Encoding::I32};
inline constexpr Field otherIncome{"otherIncome", 425, Encoding::I32};
inline constexpr Field playerWages{"playerWages", 429, Encoding::I32};
inline constexpr Field playerBonuses{"playerBonuses", 433, Encoding::I32};
inline constexpr Field playerPurchases{"playerPurchases", 437, Encoding::I32};
inline constexpr Field otherCosts{"otherCosts", 441, Encoding::I32};

/// The fields at the same offset in every release, in file order.
inline constexpr std::array<Field, 23> commonFields{
    nationalTeamFlag, homeColor1,      homeColor2,    awayColor1,      awayColor2,  popularity,
    flexibility,      formation,       style,         stadiumCapacity, seaters,     supporters,
    startingBalance,  seasonTickets,   gateReceipts,  tvPrizes,        unusedIncome, playerSales,
    otherIncome,      playerWages,     playerBonuses, playerPurchases, otherCosts};

static_assert(fieldsInOrder(commonFields, teamBlockLength(Release::Italian) + 1),
              "team fields must be in file order inside the smallest block");

/// The four shirt colour bytes, in the order the editor reads and writes them.
inline constexpr std::array<Field, 4> shirtColorFields{homeColor1, homeColor2, awayColor1, awayColor2};
/// The five income amounts, in the order the editor shows them (P + 417 is not one).
inline constexpr std::array<Field, 5> incomeFields{seasonTickets, gateReceipts, tvPrizes, playerSales, otherIncome};
/// The four expenditure amounts, stored as they are, shown negated.
inline constexpr std::array<Field, 4> expenditureFields{playerWages, playerBonuses, playerPurchases, otherCosts};

/// The release-dependent fields sit where the common ones leave room: the
/// manager number between the flag and the colours, the squad and its count
/// between the starting balance and the season's money, and everything inside
/// the release's block (offsets from P, so the last block byte is P + length).
constexpr bool releaseFieldsFit(Release release) {
  const Field manager = managerField(release);
  const Field count = squadCountField(release);
  return manager.offset >= nationalTeamFlag.end() && manager.end() <= homeColor1.offset &&
         squadOffset(release) >= startingBalance.end() &&
         squadOffset(release) + 2 * squadCapacity == count.offset && count.end() <= seasonTickets.offset &&
         otherCosts.end() <= teamBlockLength(release) + 1;
}
static_assert(releaseFieldsFit(Release::v156) && releaseFieldsFit(Release::v200) &&
              releaseFieldsFit(Release::Italian));

// ---------------------------------------------------------------------------
// Shirt colours: codes 1..45, stored as code + 127.

inline constexpr int firstColorCode = 1;
inline constexpr int lastColorCode = 45;

/// Display colour of each code 1..45 as a Windows colour value 0x00BBGGRR
/// (entry 0 is code 1).
inline constexpr std::array<std::uint32_t, 45> ShirtColorTable{
    0x00000000, 0x00FFFFFF, 0x00000000, 0x00000000, 0x00000000,  // 1..5
    0x008080FF, 0x005050FF, 0x000000FF, 0x000000B0, 0x00000080,  // reds
    0x0030B0FF, 0x002090FF, 0x000080FF, 0x000070E0, 0x000060C0,  // oranges
    0x0080FFFF, 0x0050FFFF, 0x0000FFFF, 0x0000E0E0, 0x0000C0C0,  // yellows
    0x0080FF80, 0x0060FF60, 0x0000FF00, 0x0000B000, 0x00008000,  // greens
    0x00FF8080, 0x00FF6060, 0x00FF0000, 0x00B00000, 0x00800000,  // blues
    0x00FF80FF, 0x00FF50FF, 0x00FF00FF, 0x00D000D0, 0x00A000A0,  // magentas
    0x00D0D0D0, 0x00B0B0B0, 0x00808080, 0x00606060, 0x00404040,  // greys
    0x00FFFF70, 0x00F0F000, 0x00D0D000, 0x00B0B000, 0x00909000,  // cyans
};

constexpr bool hasShirtColor(int colorCode) { return colorCode >= firstColorCode && colorCode <= lastColorCode; }

/// The display colour of @p colorCode, which must have a table entry.
constexpr std::uint32_t shirtColor(int colorCode) {
  return ShirtColorTable[static_cast<std::size_t>(colorCode - firstColorCode)];
}
static_assert(shirtColor(2) == 0x00FFFFFF && shirtColor(6) == 0x008080FF && shirtColor(45) == 0x00909000);

// ---------------------------------------------------------------------------
// Formation and style: the stored byte is the position in the list. The
// manager record uses the same lists.

inline constexpr std::array<std::string_view, 17> FormationList{
    "Ultra Defensive", "532 Defensive",   "Sweeper Defensive", "4-4-2 Defensive",   "4-5-1 Defensive",
    "5-3-2 Formation", "Ajax Formation",  "Counter Attack",    "4-4-2 Formation",   "Christmas Tree",
    "Diamond Formation", "4-3-3 Formation", "5-3-2 Attacking", "4-4-2 Attacking",   "4-3-3 Attacking",
    "4-2-4 Attacking", "All out Attack"};

inline constexpr std::array<std::string_view, 3> StyleList{"Passing", "Direct", "Long ball"};

}  // namespace fb::team
