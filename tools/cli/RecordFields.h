#pragma once
/// @file
/// The fields the command-line tool shows and sets, per kind of record: a
/// view of the record schemas (savegame/Schema.h) in the tool's terms: how a
/// value looks (a number, a reference that may be none, a list), and what
/// `set` accepts. Names, offsets, encodings, ranges and help all come from
/// the schema.

#include "runtime/ByteFile.h"
#include "savegame/FileSet.h"
#include "savegame/IndexFiles.h"
#include "savegame/RecordField.h"
#include "savegame/Release.h"
#include "savegame/Schema.h"
#include "savegame/TeamLayout.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fb::cli {

enum class RecordKind { Player, Team, Manager };

/// "player", "team", "manager".
std::string_view kindName(RecordKind kind);

/// The index kind, the data file and the index file of @p kind's records.
IndexKind indexKind(RecordKind kind);
const std::string& dataPath(const SavegameFiles& files, RecordKind kind);
const std::string& indexPath(const SavegameFiles& files, RecordKind kind);

/// "min..max", as messages and `fields` give a range.
std::string rangeText(const ValueRange& range);

/// A value as the tool prints and takes it.
struct Value {
  enum class Type { Null, Number, List };
  Type type = Type::Null;
  std::int64_t number = 0;
  std::vector<std::int64_t> list;

  static Value none() { return {}; }
  static Value of(std::int64_t n) { return {Type::Number, n, {}}; }
  static Value listOf(std::vector<std::int64_t> values) { return {Type::List, 0, std::move(values)}; }
  bool operator==(const Value&) const = default;
};

enum class Shape {
  Number,     ///< one field, one number (a flag as 0 or 1, a colour as its code)
  Reference,  ///< a team or manager number; 0xFFFF shows as null
  Ratings,    ///< the ten position ratings as a list, each also by its own name
  Skills,     ///< the 25 skills as a list, each also by its own name
  Squad,      ///< the team's player numbers in squad order
};

enum class Setting {
  ReadOnly,          ///< shown, never written by `set`
  InRange,           ///< a number within `range`
  NationalTeam,      ///< a team whose index entry has the nationality flag
  ClubLink,          ///< a manager's club: a team or null, moved as a link
  NationalTeamLink,  ///< a manager's national team: the same
};

struct FieldDescription {
  std::string_view name;
  Shape shape;
  Setting setting;
  Field field{};                        ///< Number and Reference
  ValueRange range{};                   ///< what `set` accepts for a number, a rating or a skill
  std::string_view readOnlyWhy;         ///< for ReadOnly: what changes it instead
  const SchemaField* schema = nullptr;  ///< the schema's entry it views
};

/// The schema of @p kind's records.
const RecordSchema& recordSchema(RecordKind kind);

/// What the field means, as `fields` prints it: the schema's help, or for a
/// list the positions and their texts.
std::string fieldHelp(const FieldDescription& description);

/// Every field of @p kind the tool shows, in file order.
std::vector<FieldDescription> fieldDescriptions(RecordKind kind, Release release);

/// The value of the field @p description describes in the record at @p recordPosition of @p file.
/// Throws rt::IoError.
Value readValue(rt::ByteFile& file, std::uint32_t recordPosition, Release release, const FieldDescription& description);

/// How many bytes from the record position the field @p description
/// describes reaches (a squad: its count and its full capacity).
std::uint32_t valueExtent(const FieldDescription& description, Release release);

/// @p out as the value of a number, or of a reference, where 0xFFFF is none.
inline void setNumber(Value& out, std::int64_t number, bool reference) {
  const bool none = reference && isNone(number);
  out.type = none ? Value::Type::Null : Value::Type::Number;
  out.number = none ? 0 : number;
}

/// readValue from bytes already read (decodeListValue: for the lists): @p record holds the record's bytes from
/// its record position on, at least valueExtent() of them. Fills @p out,
/// reusing its list's room (the export decodes every record into one set of
/// values). A squad whose count reaches past @p record is read from @p file,
/// as readValue reads it. Throws rt::IoError only for that read.
void decodeListValue(std::span<const std::uint8_t> record, rt::ByteFile& file, std::uint32_t recordPosition,
                     Release release, const FieldDescription& description, Value& out);
/// Inline for the plain numbers, most of a record's fields.
inline void decodeValue(std::span<const std::uint8_t> record, rt::ByteFile& file, std::uint32_t recordPosition,
                        Release release, const FieldDescription& description, Value& out) {
  if (description.shape != Shape::Number && description.shape != Shape::Reference) {
    decodeListValue(record, file, recordPosition, release, description, out);
    return;
  }
  out.list.clear();
  setNumber(out, getField(record, description.field), description.shape == Shape::Reference);
}

/// The names of the elements of a Ratings or Skills list, in list order.
std::vector<std::string_view> elementNames(Shape shape);

/// One field (or one element of a list) that `set` is to write.
struct Edit {
  const FieldDescription* description = nullptr;
  int element = -1;                   ///< the list element, or -1 for a field of its own
  std::optional<std::int64_t> value;  ///< empty for null
  std::string label() const;          ///< the name, e.g. "caps" or "skills[16]"
};

/// Turns FIELD=VALUE arguments into edits, one per field or list element,
/// checking names, numbers, list lengths and the ranges a field carries
/// itself (references are checked by the caller, who knows the teams).
/// @p held is the record's present value of each described field: the value a
/// field holds is always accepted, even outside its range, and a read-only
/// field given the value it holds is no edit at all.
/// Throws UsageError for an unknown field (naming the closest known one) or a
/// read-only one, a value that is not a number, a number out of range, and a
/// field given twice.
std::vector<Edit> parseAssignments(const std::vector<FieldDescription>& descriptions, RecordKind kind,
                                   const std::vector<std::string>& assignments, const std::vector<Value>& held);

/// Every name `set` takes for @p descriptions: the fields and the list elements.
std::vector<std::string_view> settableNames(const std::vector<FieldDescription>& descriptions);

/// The present value of the field or element @p edit writes, from @p held (one value per description).
std::optional<std::int64_t> heldValue(const std::vector<FieldDescription>& descriptions, const std::vector<Value>& held,
                                      const Edit& edit);

/// Writes one edit of a Number, Reference, Ratings or Skills field in place:
/// exactly the field's bytes (for a rating, its two bits). Links are not
/// written here. Throws rt::IoError.
void writeEdit(rt::ByteFile& file, std::uint32_t recordPosition, const Edit& edit);

}  // namespace fb::cli
