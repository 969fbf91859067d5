#pragma once
/// @file
/// The team record of "tmdata<N>.svg": four name parts, then a fixed block
/// whose length depends on the release. Every field is addressed from the
/// record position P, the byte just before the fixed block (the last text
/// byte of the fourth name part, or its skipped byte when that part is empty).

#include "savegame/RecordField.h"
#include "savegame/Release.h"
#include "savegame/Schema.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace fb::team {

/// The national-team flag, from P; copied into the team index.
inline constexpr std::uint16_t nationalTeamFlagOffset = 21;

/// A 16-bit team or manager number that means none.
inline constexpr std::uint16_t none = noneNumber;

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
    "Ultra Defensive",   "532 Defensive",   "Sweeper Defensive", "4-4-2 Defensive", "4-5-1 Defensive",
    "5-3-2 Formation",   "Ajax Formation",  "Counter Attack",    "4-4-2 Formation", "Christmas Tree",
    "Diamond Formation", "4-3-3 Formation", "5-3-2 Attacking",   "4-4-2 Attacking", "4-3-3 Attacking",
    "4-2-4 Attacking",   "All out Attack"};

inline constexpr std::array<std::string_view, 3> StyleList{"Passing", "Direct", "Long ball"};

/// The codes a swatch steps over: they show black, like 1. The game stores
/// them, so scripts may set them; the window never reaches them.
inline constexpr ValueRange steppedOverColorCodes{3, 5};

// ---------------------------------------------------------------------------
// The fields, offsets from P, in file order: one line each.

using enum FieldKind;
using enum Access;

inline constexpr ValueRange colorCodes{firstColorCode, lastColorCode};
inline constexpr ValueRange ratingLevels{1, 20};

// One line per field, however long:
// clang-format off
inline constexpr std::array schemaFields{
    SchemaField{.name = "nationalTeamFlag", .offset = at(nationalTeamFlagOffset), .encoding = Encoding::U8, .kind = Raw, .access = Hidden, .help = "not 0 for a national team; copied into the team index"},
    SchemaField{.name = "manager", .offset = {26, 26, 24}, .encoding = Encoding::U16, .kind = ManagerRef, .access = ReadOnly, .help = "the manager who leads it, by his club or national team", .readOnlyWhy = "set the manager's club or nationalTeam instead"},
    SchemaField{.name = "homeColor1", .offset = at(41), .encoding = Encoding::ColorCode, .kind = Colour, .window = colorCodes, .label = "Home color 1", .help = "home shirt, first colour code (3, 4 and 5 show black, like 1)"},
    SchemaField{.name = "homeColor2", .offset = at(43), .encoding = Encoding::ColorCode, .kind = Colour, .window = colorCodes, .label = "Home color 2", .help = "home shirt, second colour code"},
    SchemaField{.name = "awayColor1", .offset = at(45), .encoding = Encoding::ColorCode, .kind = Colour, .window = colorCodes, .label = "Away color 1", .help = "away shirt, first colour code"},
    SchemaField{.name = "awayColor2", .offset = at(47), .encoding = Encoding::ColorCode, .kind = Colour, .window = colorCodes, .label = "Away color 2", .help = "away shirt, second colour code"},
    SchemaField{.name = "popularity", .offset = at(49), .encoding = Encoding::U8, .window = ratingLevels, .label = "Popularity", .help = "popularity"},
    SchemaField{.name = "flexibility", .offset = at(50), .encoding = Encoding::U8, .window = ratingLevels, .label = "Flexibility", .help = "flexibility"},
    SchemaField{.name = "formation", .offset = at(53), .encoding = Encoding::U8, .kind = List, .window = listRange(FormationList.size()), .values = FormationList, .label = "Formation"},
    SchemaField{.name = "style", .offset = at(54), .encoding = Encoding::U8, .kind = List, .window = listRange(StyleList.size()), .values = StyleList, .label = "Style"},
    SchemaField{.name = "stadiumCapacity", .offset = at(57), .encoding = Encoding::U24, .window = ValueRange{0, 16000000}, .label = "Stadium", .help = "stadium capacity"},
    SchemaField{.name = "seaters", .offset = at(61), .encoding = Encoding::U24, .window = ValueRange{0, 16000000}, .label = "Seaters", .help = "seats"},
    SchemaField{.name = "supporters", .offset = at(65), .encoding = Encoding::U8, .window = ValueRange{1, 255}, .label = "Supporters", .help = "supporters (StadiumFiller sets 126)"},
    SchemaField{.name = "startingBalance", .offset = at(71), .encoding = Encoding::I32, .kind = Money, .window = noLimit, .label = "Starting balance", .help = "balance at the start of the season"},
    SchemaField{.name = "squad", .offset = {159, 169, 159}, .encoding = Encoding::U16, .kind = PlayerRef, .count = 33, .access = ReadOnly, .help = "the player numbers of the squad, in squad order", .readOnlyWhy = "swap changes it"},
    SchemaField{.name = "squadCount", .offset = {225, 235, 225}, .encoding = Encoding::U8, .access = Hidden, .help = "how many of the squad's places are taken"},
    SchemaField{.name = "seasonTickets", .offset = at(405), .encoding = Encoding::I32, .kind = Money, .window = noLimit, .label = "Season tickets", .help = "income: season tickets"},
    SchemaField{.name = "gateReceipts", .offset = at(409), .encoding = Encoding::I32, .kind = Money, .window = noLimit, .label = "Gate receipts", .help = "income: gate receipts"},
    SchemaField{.name = "tvPrizes", .offset = at(413), .encoding = Encoding::I32, .kind = Money, .window = noLimit, .label = "TV / prizes", .help = "income: TV and prizes"},
    SchemaField{.name = "unusedIncome", .offset = at(417), .encoding = Encoding::I32, .kind = Money, .access = Hidden, .help = "read by the editor, never written"},
    SchemaField{.name = "playerSales", .offset = at(421), .encoding = Encoding::I32, .kind = Money, .window = noLimit, .label = "Player Sales", .help = "income: player sales"},
    SchemaField{.name = "otherIncome", .offset = at(425), .encoding = Encoding::I32, .kind = Money, .window = noLimit, .label = "Other income", .help = "income: other"},
    // Expenditures are stored as they are; the editor shows them negated.
    SchemaField{.name = "playerWages", .offset = at(429), .encoding = Encoding::I32, .kind = Money, .window = noLimit, .transform = Transform::Negated, .label = "P. wages", .help = "expenditure, as stored (the team editor shows it negated): player wages"},
    SchemaField{.name = "playerBonuses", .offset = at(433), .encoding = Encoding::I32, .kind = Money, .window = noLimit, .transform = Transform::Negated, .label = "P. Bonuses", .help = "expenditure, as stored: player bonuses"},
    SchemaField{.name = "playerPurchases", .offset = at(437), .encoding = Encoding::I32, .kind = Money, .window = noLimit, .transform = Transform::Negated, .label = "P. purchases", .help = "expenditure, as stored: player purchases"},
    SchemaField{.name = "otherCosts", .offset = at(441), .encoding = Encoding::I32, .kind = Money, .window = noLimit, .transform = Transform::Negated, .label = "Other costs", .help = "expenditure, as stored: other costs"},
};
// clang-format on

/// Four name parts; the record position P is the byte before the block, whose
/// length is 1042 in "v1.56", 1052 in "v2.00", 807 in "Italian".
inline constexpr std::array<std::string_view, 4> namePartNames{"name", "namePart2", "namePart3", "namePart4"};
inline constexpr RecordSchema schema{{namePartNames, {1042, 1052, 807}, 1, 1}, schemaFields};

static_assert(schemaFieldsInOrder(schemaFields, schema.framing),
              "team fields must be in file order inside each release's block");
static_assert(schemaFieldsWellFormed(schemaFields));

// ---------------------------------------------------------------------------
// Fields that code picks out by name.

consteval const SchemaField& schemaField(std::string_view name) { return fieldNamed(schemaFields, name); }
consteval Field named(std::string_view name) { return schemaField(name).field(); }

/// Length of the fixed block.
constexpr std::uint32_t teamBlockLength(Release release) { return schema.framing.blockLength(release); }

/// Where the team's manager number sits, from P.
// Looked up once, here: the walks call the functions below for every record.
inline constexpr const SchemaField& managerSchemaField = schemaField("manager");
inline constexpr const SchemaField& squadSchemaField = schemaField("squad");
inline constexpr const SchemaField& squadCountSchemaField = schemaField("squadCount");

constexpr std::uint16_t teamManagerOffset(Release release) { return managerSchemaField.offset.in(release); }
constexpr Field managerField(Release release) { return managerSchemaField.field(release); }

inline constexpr Field nationalTeamFlag = named("nationalTeamFlag");
inline constexpr Field homeColor1 = named("homeColor1");
inline constexpr Field homeColor2 = named("homeColor2");
inline constexpr Field awayColor1 = named("awayColor1");
inline constexpr Field awayColor2 = named("awayColor2");
inline constexpr Field popularity = named("popularity");
inline constexpr Field flexibility = named("flexibility");
inline constexpr Field formation = named("formation");
inline constexpr Field style = named("style");
inline constexpr Field stadiumCapacity = named("stadiumCapacity");
inline constexpr Field seaters = named("seaters");
inline constexpr Field supporters = named("supporters");
inline constexpr Field startingBalance = named("startingBalance");
inline constexpr Field seasonTickets = named("seasonTickets");
inline constexpr Field gateReceipts = named("gateReceipts");
inline constexpr Field tvPrizes = named("tvPrizes");
inline constexpr Field unusedIncome = named("unusedIncome");  ///< read by the editor, never written
inline constexpr Field playerSales = named("playerSales");
inline constexpr Field otherIncome = named("otherIncome");
inline constexpr Field playerWages = named("playerWages");
inline constexpr Field playerBonuses = named("playerBonuses");
inline constexpr Field playerPurchases = named("playerPurchases");
inline constexpr Field otherCosts = named("otherCosts");

/// The squad: squadCount player numbers (u16 each) from squadOffset, room for 33.
inline constexpr std::size_t squadCapacity = squadSchemaField.count;
constexpr std::uint16_t squadOffset(Release release) { return squadSchemaField.offset.in(release); }
constexpr std::uint16_t squadCountOffset(Release release) { return squadCountSchemaField.offset.in(release); }
constexpr Field squadEntryField(Release release, std::size_t i) { return squadSchemaField.element(release, i); }
constexpr Field squadCountField(Release release) { return squadCountSchemaField.field(release); }
static_assert(squadOffset(Release::Italian) + 2 * squadCapacity == squadCountOffset(Release::Italian) &&
              squadOffset(Release::v200) + 2 * squadCapacity == squadCountOffset(Release::v200));

/// The fields at the same offset in every release, in file order.
inline constexpr auto commonFields = [] {
  std::array<Field, schemaFields.size() - 3> common{};
  std::size_t n = 0;
  for (const SchemaField& field : schemaFields) {
    if (field.offset.v156 == field.offset.v200 && field.offset.v200 == field.offset.italian)
      common[n++] = field.field();
  }
  return common;
}();

/// The four shirt colour bytes, in the order the editor reads and writes them.
inline constexpr std::array<Field, 4> shirtColorFields{homeColor1, homeColor2, awayColor1, awayColor2};
/// The five income amounts, in the order the editor shows them (P + 417 is not one).
inline constexpr std::array<Field, 5> incomeFields{seasonTickets, gateReceipts, tvPrizes, playerSales, otherIncome};
/// The four expenditure amounts, stored as they are, shown negated.
inline constexpr std::array<Field, 4> expenditureFields{playerWages, playerBonuses, playerPurchases, otherCosts};

}  // namespace fb::team
