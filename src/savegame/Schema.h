#pragma once
/// @file
/// The form of a record kind's fields, written once: for every field its
/// name, where it sits in each release, how its bytes encode the value, what
/// it means (a number, an amount of money, a reference to a team…), what the
/// editor windows offer and what scripts may set, its label and its help.
/// The editors, the command-line tool (show, set, fields, export, import),
/// diff, Player add and the sample generator all read these tables; a field
/// added to a table is a field they all know.
///
/// The tables themselves are in PlayerSchema.h, TeamSchema.h,
/// ManagerSchema.h and GeneralSchema.h.

#include "savegame/RecordField.h"
#include "savegame/Release.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace fb {

/// What a field's value is, beyond its bytes.
enum class FieldKind : std::uint8_t {
  Number,       ///< a count or a level
  Money,        ///< an amount of money
  Year,         ///< a full year
  Flag,         ///< set or not
  Colour,       ///< a shirt colour code
  List,         ///< a position in a list of texts (SchemaField::values)
  TeamRef,      ///< a team number; 0xFFFF is none
  ManagerRef,   ///< a manager number; 0xFFFF is none
  PlayerRef,    ///< a player number; 0xFFFF is none
  RatingPairs,  ///< position ratings, two bits each (player::positionRatingSlots)
  Skills,       ///< an array of one-byte skills (player::skills)
  Raw,          ///< bytes the program reads or writes but does not show
};

constexpr bool isReference(FieldKind kind) {
  return kind == FieldKind::TeamRef || kind == FieldKind::ManagerRef || kind == FieldKind::PlayerRef;
}

/// The 16-bit team, manager or player number that means none.
inline constexpr std::uint16_t noneNumber = 0xFFFF;

/// True when a reference holding @p number refers to nothing.
constexpr bool isNone(std::int64_t number) { return number == noneNumber; }

/// How an editor window shows a stored value.
enum class Transform : std::uint8_t {
  None,     ///< as stored
  Negated,  ///< negated in 32 bits (an expenditure, stored as it is, shown as a loss)
};

/// Negation in 32 bits: the shown value and the stored one are each other's
/// negation for every 32-bit amount, the most negative included.
constexpr std::int64_t negate32(std::int64_t amount) {
  return static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(amount));
}

/// What `set` and `import` may do with a field.
enum class Access : std::uint8_t {
  Hidden,            ///< neither shown nor set: compared by diff only
  ReadOnly,          ///< shown, never written by a script (SchemaField::readOnlyWhy says what changes it)
  InRange,           ///< a number within the script range
  NationalTeam,      ///< a team whose index entry has the nationality flag
  ClubLink,          ///< a manager's club: a team or null, moved as a link on both sides
  NationalTeamLink,  ///< a manager's national team: the same
};

/// A field's offset from the record position in each release.
struct ReleaseOffsets {
  std::uint16_t v156;
  std::uint16_t v200;
  std::uint16_t italian;

  constexpr std::uint16_t in(Release release) const {
    switch (release) {
      case Release::v156: return v156;
      case Release::v200: return v200;
      case Release::Italian: return italian;
    }
    return v200;
  }
};

/// The same offset in every release.
constexpr ReleaseOffsets at(std::uint16_t offset) { return {offset, offset, offset}; }

/// A control's range, both ends included, in the one range type of the
/// editors. 0..0 means no limit, as for the spin edits of the money amounts
/// and of the period out.
inline constexpr ValueRange noLimit{0, 0};

constexpr bool isNoLimit(ValueRange range) { return range.min == 0 && range.max == 0; }

/// The range of a list that shows @p n entries in value order: 0 .. n − 1.
constexpr ValueRange listRange(std::size_t n) { return {0, static_cast<std::int64_t>(n) - 1}; }

/// The values that both the control offers and the field's bytes can hold:
/// e.g. a full year 1900..2155 out of the spin edit's 0..2500, a period out
/// 0..255 for a spin edit without a limit.
constexpr ValueRange settableRange(const Field& field, ValueRange control) {
  ValueRange range = fieldValueRange(field);
  if (!isNoLimit(control)) {
    if (control.min > range.min) range.min = control.min;
    if (control.max < range.max) range.max = control.max;
  }
  return range;
}

struct SchemaField {
  std::string_view name;  ///< as scripts, export, diff and tests use it
  ReleaseOffsets offset;  ///< from the record position
  Encoding encoding;      ///< of one element
  FieldKind kind = FieldKind::Number;
  std::uint8_t count = 1;  ///< elements of an array; the bytes that hold rating pairs
  Access access = Access::InRange;
  /// What the editor window's control offers (noLimit: a spin edit without
  /// limit); none for a check box, a team list or no control at all.
  std::optional<ValueRange> window{};
  /// What scripts may set where it differs from the window's range narrowed
  /// to the field's bytes (settableRange): e.g. values the game itself writes
  /// below what the window offers.
  std::optional<ValueRange> scripts{};
  std::span<const std::string_view> values{};  ///< List: the texts, the stored value is the position
  Transform transform = Transform::None;       ///< how the editor window shows the value
  /// The player editor's Save writes its fields step by step, in file order
  /// within a step (its order is its own; the other editors save in file order).
  std::uint8_t saveStep = 0;
  std::optional<std::int64_t> added{};  ///< what Player add writes into a new player, where it writes a fixed value
  std::string_view label{};             ///< the editor window's label, where it has one of its own
  std::string_view help{};              ///< what the field means, for `fields`
  std::string_view readOnlyWhy{};       ///< ReadOnly: what changes it instead

  /// The field in @p release as one element: its offset, its encoding.
  constexpr Field field(Release release = Release::v200) const { return {name, offset.in(release), encoding}; }
  /// Element @p i of an array (for RatingPairs: byte @p i).
  constexpr Field element(Release release, std::size_t i) const {
    return {name, static_cast<std::uint16_t>(offset.in(release) + i * encodingWidth(encoding)), encoding};
  }
  constexpr std::uint32_t width() const { return static_cast<std::uint32_t>(count) * encodingWidth(encoding); }
  constexpr std::uint32_t end(Release release) const { return offset.in(release) + width(); }
  constexpr bool shown() const { return access != Access::Hidden; }

  /// The script range: SchemaField::scripts, else the window's range narrowed
  /// to the bytes (a field without a control: whatever its bytes hold).
  constexpr ValueRange scriptRange() const {
    if (scripts) return *scripts;
    return windowStorableRange();
  }
  /// The window's range narrowed to what the bytes hold: what an editor's
  /// Save keeps a value inside.
  constexpr ValueRange windowStorableRange() const { return settableRange(field(), window.value_or(noLimit)); }
};

/// How a data file frames its records: a 16-bit count, then records back to
/// back, each its name parts (a length byte L, one byte readers skip, L
/// bytes of text) and a fixed block.
struct RecordFraming {
  std::span<const std::string_view> nameParts;  ///< their names, as diff reports them
  std::array<std::uint32_t, 3> blockLengths;    ///< v1.56, v2.00, Italian
  /// 1 where the record position is the byte before the block (teams), else 0.
  std::uint32_t positionBeforeBlock;
  /// How many name parts make the name a record is known by (diff's added and removed).
  std::size_t namePartsInName;

  constexpr std::uint32_t blockLength(Release release) const {
    switch (release) {
      case Release::v156: return blockLengths[0];
      case Release::v200: return blockLengths[1];
      case Release::Italian: return blockLengths[2];
    }
    return blockLengths[1];
  }
};

/// One record kind: its framing and its fields in file order.
struct RecordSchema {
  RecordFraming framing;
  std::span<const SchemaField> fields;
};

inline constexpr std::array<Release, 3> allReleases{Release::v156, Release::v200, Release::Italian};

/// The value the editor window shows for @p stored, and back: the transform
/// is its own inverse.
constexpr std::int64_t shownValue(const SchemaField& field, std::int64_t stored) {
  return field.transform == Transform::Negated ? negate32(stored) : stored;
}
constexpr std::int64_t storedValue(const SchemaField& field, std::int64_t shown) { return shownValue(field, shown); }
static_assert(negate32(INT32_MIN) == INT32_MIN && negate32(-5) == 5);

/// True for the fields an editor window shows: the ones scripts may set.
constexpr bool editorShows(const SchemaField& field) {
  return field.access != Access::Hidden && field.access != Access::ReadOnly;
}

/// The field of @p fields named @p name, found while compiling: a name no
/// field has does not compile, and no walk searches the table by name at run
/// time (findField is for names that come at run time).
consteval const SchemaField& fieldNamed(std::span<const SchemaField> fields, std::string_view name) {
  for (const SchemaField& field : fields) {
    if (field.name == name) return field;
  }
  throw "no field of that name";  // stops the build
}

/// The field of @p fields named @p name, or nullptr.
constexpr const SchemaField* findField(std::span<const SchemaField> fields, std::string_view name) {
  for (const SchemaField& field : fields) {
    if (field.name == name) return &field;
  }
  return nullptr;
}

/// Where @p name stands in @p fields, or fields.size().
constexpr std::size_t fieldIndex(std::span<const SchemaField> fields, std::string_view name) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].name == name) return i;
  }
  return fields.size();
}

/// What @p field means, in a few words: its help, or for a list without help
/// its positions and their texts ("0 Passing, 1 Direct, 2 Long ball").
std::string schemaHelp(const SchemaField& field);

/// Checks, at compile time, that in every release the fields are in file
/// order, do not overlap, and end inside the block (offsets count from the
/// record position, which is positionBeforeBlock bytes before the block).
constexpr bool schemaFieldsInOrder(std::span<const SchemaField> fields, const RecordFraming& framing) {
  for (const Release release : allReleases) {
    const std::uint32_t last = framing.blockLength(release) + framing.positionBeforeBlock;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (fields[i].end(release) > last || fields[i].width() == 0) return false;
      if (i > 0 && fields[i].offset.in(release) < fields[i - 1].end(release)) return false;
    }
  }
  return true;
}

/// Names are unique, every field says what it means, lists have their texts, ranges fit the bytes, read-only
/// fields say why, and only single fields carry a window range of their own
/// but for the ratings and skills, whose one range holds for each element.
constexpr bool schemaFieldsWellFormed(std::span<const SchemaField> fields) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const SchemaField& f = fields[i];
    for (std::size_t j = 0; j < i; ++j) {
      if (fields[j].name == f.name) return false;
    }
    if (f.name.empty()) return false;
    if (f.help.empty() && f.values.empty()) return false;  // `fields` says what each one means
    if ((f.kind == FieldKind::List) != !f.values.empty()) return false;
    if ((f.access == Access::ReadOnly) != !f.readOnlyWhy.empty()) return false;
    if (f.kind == FieldKind::List && f.window && f.window->max != static_cast<std::int64_t>(f.values.size()) - 1)
      return false;
    if (f.kind == FieldKind::Flag && f.encoding != Encoding::Flag) return false;
    if (f.kind == FieldKind::Year && f.encoding != Encoding::Year1900) return false;
    if (f.kind == FieldKind::Colour && f.encoding != Encoding::ColorCode) return false;
    if (isReference(f.kind) && f.encoding != Encoding::U16) return false;
    const ValueRange bytes = fieldValueRange(f.field());
    const ValueRange scripts = f.scriptRange();
    const bool grouped = f.kind == FieldKind::RatingPairs || f.kind == FieldKind::Skills;
    if (!grouped && (scripts.min < bytes.min || scripts.max > bytes.max || scripts.min > scripts.max)) return false;
  }
  return true;
}

}  // namespace fb
