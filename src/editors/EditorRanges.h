#pragma once
/// @file
/// What the editors' controls let the user choose, per field name: the
/// spin edits' ranges and the lengths of the value lists, as the record
/// schemas give them (SchemaField::window). One rule for the editor windows
/// and the command-line tool, so both offer the same values.
///
/// The names are the schema's field names; "positionRatings" and "skills"
/// stand for the ten ratings and the 25 skills, which share one range each.
/// Check boxes (the flags) and the team lists are not ranges and are not here.

#include "savegame/ManagerLayout.h"
#include "savegame/PlayerLayout.h"
#include "savegame/RecordField.h"
#include "savegame/Schema.h"
#include "savegame/TeamLayout.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace fb {

struct FieldControlRange {
  std::string_view field;  ///< a schema field name
  ValueRange range;
};

namespace detail {
template <const auto& Fields>
constexpr auto windowRanges() {
  constexpr std::size_t n = [] {
    std::size_t count = 0;
    for (const SchemaField& field : Fields) count += field.window ? 1 : 0;
    return count;
  }();
  std::array<FieldControlRange, n> table{};
  std::size_t i = 0;
  for (const SchemaField& field : Fields) {
    if (field.window) table[i++] = {field.name, *field.window};
  }
  return table;
}
}  // namespace detail

namespace editor_ranges {

/// The player editor: spin edits for dates (full years), skills, bans and
/// wages; the injury and transfer-status lists; the three-way ratings.
inline constexpr auto player = detail::windowRanges<fb::player::schemaFields>();

/// The team editor: its spin edits (the money amounts have no limit), the
/// formation and style lists, and the colour codes the swatches step through
/// (see isOfferedColorCode for the three they skip).
inline constexpr auto team = detail::windowRanges<fb::team::schemaFields>();

/// The manager editor: years and reputation spin edits, formation and style lists.
inline constexpr auto manager = detail::windowRanges<fb::manager::schemaFields>();

}  // namespace editor_ranges

/// The range @p table gives field @p name, or nothing when it has none.
constexpr std::optional<ValueRange> controlRange(std::span<const FieldControlRange> table, std::string_view name) {
  for (const auto& entry : table) {
    if (entry.field == name) return entry.range;
  }
  return std::nullopt;
}

/// A colour code a swatch can step to: 1..45 but for the ones the stepping
/// passes over (team::steppedOverColorCodes; they show black, like 1).
constexpr bool isOfferedColorCode(std::int64_t code) {
  return code >= fb::team::firstColorCode && code <= fb::team::lastColorCode &&
         !fb::team::steppedOverColorCodes.contains(code);
}

}  // namespace fb
