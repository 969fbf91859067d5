#pragma once
/// @file
/// The manager record of "mgdata<N>.svg": two name parts, then a fixed block
/// of 39 bytes (38 in "Italian"). Field offsets count from the record position,
/// the first byte of the fixed block, and are the same in every release.

#include "savegame/RecordField.h"
#include "savegame/Release.h"
#include "savegame/Schema.h"
#include "savegame/TeamLayout.h"

#include <array>
#include <cstdint>

namespace fb::manager {

using enum FieldKind;
using enum Access;

// The fields in file order: one line each.
// One line per field, however long:
// clang-format off
inline constexpr std::array schemaFields{
    SchemaField{.name = "nationality", .offset = at(8), .encoding = Encoding::U16, .kind = TeamRef, .access = NationalTeam, .label = "Nationality", .help = "his nationality: a national team"},
    SchemaField{.name = "club", .offset = at(12), .encoding = Encoding::U16, .kind = TeamRef, .access = ClubLink, .label = "Club", .help = "the club he manages; set moves the links on both sides"},
    SchemaField{.name = "nationalTeam", .offset = at(14), .encoding = Encoding::U16, .kind = TeamRef, .access = NationalTeamLink, .label = "National team", .help = "the national team he manages; set moves the links on both sides"},
    SchemaField{.name = "yearsAsManager", .offset = at(22), .encoding = Encoding::U8, .window = ValueRange{0, 2500}, .label = "Years as Manager", .help = "years as a manager"},
    SchemaField{.name = "reputation", .offset = at(26), .encoding = Encoding::U8, .window = ValueRange{1, 255}, .label = "Reputation", .help = "reputation"},
    SchemaField{.name = "formation", .offset = at(29), .encoding = Encoding::U8, .kind = List, .window = listRange(team::FormationList.size()), .values = team::FormationList, .label = "Formation"},
    SchemaField{.name = "style", .offset = at(30), .encoding = Encoding::U8, .kind = List, .window = listRange(team::StyleList.size()), .values = team::StyleList, .label = "Style"},
};
// clang-format on

inline constexpr std::array<std::string_view, 2> namePartNames{"firstName", "secondName"};
inline constexpr RecordSchema schema{{namePartNames, {39, 39, 38}, 0, 2}, schemaFields};

static_assert(schemaFieldsInOrder(schemaFields, schema.framing), "manager fields must be in file order");
static_assert(schemaFieldsWellFormed(schemaFields));

constexpr std::uint32_t blockLength(Release release) { return schema.framing.blockLength(release); }

// ---------------------------------------------------------------------------
// Fields that code picks out by name.

consteval Field named(std::string_view name) { return fieldNamed(schemaFields, name).field(); }

inline constexpr Field nationality = named("nationality");    ///< team number, no link back
inline constexpr Field club = named("club");                  ///< team number; 0xFFFF none
inline constexpr Field nationalTeam = named("nationalTeam");  ///< team number; 0xFFFF none
inline constexpr Field yearsAsManager = named("yearsAsManager");
inline constexpr Field reputation = named("reputation");
inline constexpr Field formation = named("formation");  ///< position in team::FormationList
inline constexpr Field style = named("style");          ///< position in team::StyleList

inline constexpr auto fields = [] {
  std::array<Field, schemaFields.size()> all{};
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = schemaFields[i].field();
  return all;
}();

}  // namespace fb::manager
