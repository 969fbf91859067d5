#pragma once
/// @file
/// The general data file "gndata<N>.svg": the game's date in bytes 3..5.
/// Nothing else of the file is read or written. Offsets count from the start
/// of the file (record position 0).

#include "savegame/RecordField.h"
#include "savegame/Schema.h"

#include <array>

namespace fb::general {

// One line per field, however long:
// clang-format off
inline constexpr std::array schemaFields{
    SchemaField{.name = "day", .offset = at(3), .encoding = Encoding::U8, .access = Access::Hidden, .help = "the game's date: day"},
    SchemaField{.name = "month", .offset = at(4), .encoding = Encoding::U8, .access = Access::Hidden, .help = "the game's date: month"},
    SchemaField{.name = "year", .offset = at(5), .encoding = Encoding::Year1900, .kind = FieldKind::Year, .access = Access::Hidden, .help = "the game's date: year (the byte holds year − 1900)"},
};
// clang-format on

/// One record without names: the file itself, compared whole.
inline constexpr RecordSchema schema{{{}, {6, 6, 6}, 0, 0}, schemaFields};

static_assert(schemaFieldsInOrder(schemaFields, schema.framing));
static_assert(schemaFieldsWellFormed(schemaFields));

consteval Field named(std::string_view name) { return fieldNamed(schemaFields, name).field(); }

inline constexpr Field day = named("day");
inline constexpr Field month = named("month");
inline constexpr Field year = named("year");  ///< the byte holds year − 1900

inline constexpr std::array<Field, 3> fields{day, month, year};

}  // namespace fb::general
