/*
 * Turns record schemas into field descriptions and carries values between record bytes,
 * command-line text and edits. fieldDescriptions gives the fields, readValue or decodeValue fills
 * a Value for each, parseAssignments checks the given text against both and yields edits, and
 * writeEdit puts one edit into the file. Descriptions and held values are matched by index, so
 * both vectors need the same order and length. Edits point into the description vector, which must
 * stay alive and unmoved while they are in use.
 */
#include "cli/RecordFields.h"

#include "cli/Suggest.h"
#include "cli/UsageError.h"
#include "savegame/ManagerLayout.h"
#include "savegame/PlayerLayout.h"
#include "savegame/TeamFile.h"
#include "savegame/TeamLayout.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <utility>

namespace fb::cli {

namespace {

// ---------------------------------------------------------------------------
// The tables: the schema's shown fields, in its order

Shape shapeOf(const SchemaField& field) {
  switch (field.kind) {
    case FieldKind::RatingPairs: return Shape::Ratings;
    case FieldKind::Skills: return Shape::Skills;
    default: break;
  }
  // Ratings and skills were taken out by kind above; any other field with more than one element is
  // treated as a squad.
  if (field.count > 1) return Shape::Squad;
  return isReference(field.kind) ? Shape::Reference : Shape::Number;
}

Setting settingOf(Access access) {
  switch (access) {
    case Access::Hidden:
    case Access::ReadOnly: return Setting::ReadOnly;
    case Access::InRange: return Setting::InRange;
    case Access::NationalTeam: return Setting::NationalTeam;
    case Access::ClubLink: return Setting::ClubLink;
    case Access::NationalTeamLink: return Setting::NationalTeamLink;
  }
  // A value outside the enumeration falls to the setting that writes nothing.
  return Setting::ReadOnly;
}

// Only numbers and references get a field here. Lists leave it empty, because reading and writing
// take each element's place from the player and team layouts. A squad gets no range either.
FieldDescription describe(const SchemaField& schemaField, Release release) {
  FieldDescription d{schemaField.name,        shapeOf(schemaField), settingOf(schemaField.access), {}, {},
                     schemaField.readOnlyWhy, &schemaField};
  const bool single = d.shape == Shape::Number || d.shape == Shape::Reference;
  if (single) d.field = schemaField.field(release);
  if (d.shape == Shape::Ratings || d.shape == Shape::Skills) {
    // Read without a check, so a schema entry for ratings or skills must carry a window.
    d.range = *schemaField.window;  // the range of each element
  } else if (single && (d.setting == Setting::InRange)) {
    d.range = schemaField.scriptRange();
  } else if (single) {
    d.range = fieldValueRange(d.field);  // read-only or a reference: whatever the bytes hold
  }
  return d;
}

std::vector<FieldDescription> describeAll(const RecordSchema& schema, Release release) {
  std::vector<FieldDescription> out;
  for (const SchemaField& field : schema.fields) {
    if (field.shown()) out.push_back(describe(field, release));
  }
  return out;
}

// ---------------------------------------------------------------------------
// Ratings and skills

std::size_t elementCount(Shape shape) {
  return shape == Shape::Ratings ? player::positionRatingCount : player::skillCount;
}

// ---------------------------------------------------------------------------
// Parsing values

bool parseInteger(std::string_view text, std::int64_t& out, bool& tooLarge) {
  tooLarge = false;
  // from_chars accepts a minus sign but no plus, so a plus is dropped first. A plus alone leaves
  // nothing and is not a number.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  if (end != text.data() + text.size()) return false;
  // from_chars passes over all the digits even when they overflow, and leaves out unchanged.
  // Twenty nines therefore count as a number that is too large, while "12x" was refused above for
  // its leftover character.
  if (error == std::errc::result_out_of_range) {
    tooLarge = true;
    return true;
  }
  return error == std::errc();
}

// Only spaces are removed; a tab stays and makes a number invalid.
std::string_view trim(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

/// A whole number within @p range or equal to @p held, or a usage error naming @p label.
std::int64_t parseNumber(std::string_view text, const std::string& label, const ValueRange& range,
                         std::optional<std::int64_t> held) {
  std::int64_t value = 0;
  bool tooLarge = false;
  if (!parseInteger(trim(text), value, tooLarge))
    throw UsageError(label + ": '" + std::string(text) + "' is not a number");
  // An empty held value differs from every number, so then the range alone decides. With a range
  // of 0..99 and 120 held, 120 passes and 121 does not. tooLarge is tested first because value is
  // then still the 0 it started with.
  if (tooLarge || (!range.contains(value) && value != held))
    throw UsageError(label + ": " + std::string(trim(text)) + " is out of range (" + rangeText(range) + ")");
  return value;
}

/// The parts of a list between @p separators, brackets optional.
std::vector<std::string_view> splitList(std::string_view text, std::string_view separators = ",") {
  text = trim(text);
  // Brackets go only as a pair. "[1,2" keeps its bracket, and its first part then fails as a
  // number.
  if (text.size() >= 2 && text.front() == '[' && text.back() == ']') text = text.substr(1, text.size() - 2);
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  // Empty parts are kept: "1,,2" gives three parts and an empty text gives one, so a missing
  // number shows up as an error instead of shifting the later ones.
  for (;;) {
    const std::size_t comma = text.find_first_of(separators, start);
    parts.push_back(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return parts;
}

/// True when @p text stands for @p held in a read-only field: the number, null
/// for none, a squad as numbers between commas or blanks (as export writes it).
bool namesHeldValue(std::string_view text, const Value& held) {
  text = trim(text);
  const auto isNumber = [](std::string_view part, std::int64_t expected) {
    std::int64_t value = 0;
    bool tooLarge = false;
    return parseInteger(trim(part), value, tooLarge) && !tooLarge && value == expected;
  };
  switch (held.type) {
    case Value::Type::Null: return text == "null" || text.empty();
    case Value::Type::Number: return isNumber(text, held.number);
    case Value::Type::List: {
      std::vector<std::string_view> parts;
      // With blanks as separators too, "1, 2" splits into "1", an empty part and "2". Empty parts
      // are dropped here so that either way of writing a squad compares equal.
      for (const auto part : splitList(text, ", ")) {
        if (!part.empty()) parts.push_back(part);
      }
      // The lengths must agree before the loop indexes held.list by the parts' positions.
      if (parts.size() != held.list.size()) return false;
      for (std::size_t i = 0; i < parts.size(); ++i) {
        if (!isNumber(parts[i], held.list[i])) return false;
      }
      return true;
    }
  }
  return false;
}

/// The field and list element that @p name means, or nothing.
std::optional<std::pair<const FieldDescription*, int>> findTarget(const std::vector<FieldDescription>& descriptions,
                                                                  std::string_view name) {
  // The first match in field order wins, and a list's own name is tried before those of its
  // elements. Element -1 means the field as a whole. The pointer leads into descriptions itself,
  // since callers subtract to find the index of the held value.
  for (const FieldDescription& description : descriptions) {
    if (description.name == name) return std::make_pair(&description, -1);
    if (description.shape == Shape::Ratings || description.shape == Shape::Skills) {
      const auto names = elementNames(description.shape);
      const auto it = std::find(names.begin(), names.end(), name);
      if (it != names.end()) return std::make_pair(&description, static_cast<int>(it - names.begin()));
    }
  }
  return std::nullopt;
}

}  // namespace

// ---------------------------------------------------------------------------

std::string rangeText(const ValueRange& range) { return std::to_string(range.min) + ".." + std::to_string(range.max); }

std::string_view kindName(RecordKind kind) {
  switch (kind) {
    case RecordKind::Player: return "player";
    case RecordKind::Team: return "team";
    case RecordKind::Manager: return "manager";
  }
  return {};
}

IndexKind indexKind(RecordKind kind) {
  switch (kind) {
    case RecordKind::Player: return IndexKind::Player;
    case RecordKind::Team: return IndexKind::Team;
    case RecordKind::Manager: return IndexKind::Manager;
  }
  // A kind outside the enumeration is taken as a player, as in the three lookups that follow.
  return IndexKind::Player;
}

const std::string& dataPath(const SavegameFiles& files, RecordKind kind) {
  switch (kind) {
    case RecordKind::Player: return files.playerDataPath;
    case RecordKind::Team: return files.teamDataPath;
    case RecordKind::Manager: return files.managerDataPath;
  }
  return files.playerDataPath;
}

const std::string& indexPath(const SavegameFiles& files, RecordKind kind) {
  switch (kind) {
    case RecordKind::Player: return files.playerIndexPath;
    case RecordKind::Team: return files.teamIndexPath;
    case RecordKind::Manager: return files.managerIndexPath;
  }
  return files.playerIndexPath;
}

const RecordSchema& recordSchema(RecordKind kind) {
  switch (kind) {
    case RecordKind::Player: return player::schema;
    case RecordKind::Team: return team::schema;
    case RecordKind::Manager: return manager::schema;
  }
  return player::schema;
}

std::vector<FieldDescription> fieldDescriptions(RecordKind kind, Release release) {
  return describeAll(recordSchema(kind), release);
}

std::string fieldHelp(const FieldDescription& description) {
  return description.schema == nullptr ? std::string() : schemaHelp(*description.schema);
}

// A name's position here becomes the element number in findTarget and is used by writeEdit to find
// the bytes, so the order must be that of the layout tables. Other shapes give an empty list,
// which lets settableNames call this for each field.
std::vector<std::string_view> elementNames(Shape shape) {
  std::vector<std::string_view> names;
  if (shape == Shape::Ratings) {
    for (const auto& slot : player::positionRatingSlots) names.push_back(slot.name);
  } else if (shape == Shape::Skills) {
    for (const auto& skill : player::skills) names.push_back(skill.name);
  }
  return names;
}

// Counted from the start of the record, not of the field, because readValue reads from there and
// the decoders look fields up in that block. For ratings and skills the end of the last one stands
// for the whole list, so no earlier element may reach further.
std::uint32_t valueExtent(const FieldDescription& description, Release release) {
  switch (description.shape) {
    case Shape::Number:
    case Shape::Reference: return description.field.end();
    case Shape::Ratings: return player::positionRatingBytes.back().end();
    case Shape::Skills: return player::skillField(player::skillCount - 1).end();
    case Shape::Squad:
      // Takes whichever ends later, so the extent holds wherever the count lies relative to the
      // entries.
      return std::max(team::squadCountField(release).end(),
                      team::squadEntryField(release, team::squadCapacity - 1).end());
  }
  return 0;
}

void decodeListValue(std::span<const std::uint8_t> record, rt::ByteFile& file, std::uint32_t at, Release release,
                     const FieldDescription& description, Value& out) {
  // out may still hold another record's value. Comparing two Values looks at number and list
  // whatever the type, so the part not in use must be reset.
  out.number = 0;
  out.list.clear();
  switch (description.shape) {
    case Shape::Number:
    // No endless recursion: decodeValue handles these two shapes itself and calls back here only
    // for the others.
    case Shape::Reference: decodeValue(record, file, at, release, description, out); return;
    case Shape::Ratings:
      out.type = Value::Type::List;
      out.list.resize(player::positionRatingCount);
      for (std::size_t i = 0; i < player::positionRatingCount; ++i) {
        const auto& slot = player::positionRatingSlots[i];
        // Ratings share bytes: the slot tells which byte to fetch and where in it the rating's
        // bits begin. Slots follow the order of the names, not necessarily that of the bytes.
        const auto byte = static_cast<std::uint8_t>(getField(record, player::positionRatingBytes[slot.byteIndex]));
        out.list[i] = player::decodeRating(byte, slot.lowBit);
      }
      return;
    case Shape::Skills:
      out.type = Value::Type::List;
      out.list.resize(player::skillCount);
      for (std::size_t i = 0; i < player::skillCount; ++i) out.list[i] = getField(record, player::skillField(i));
      return;
    case Shape::Squad: {
      out.type = Value::Type::List;
      const auto count = static_cast<std::size_t>(getField(record, team::squadCountField(release)));
      // The test for an empty squad comes first, because count - 1 would wrap round for 0.
      // Otherwise the end of the last counted entry shows whether the block holds them all.
      if (count > 0 && team::squadEntryField(release, count - 1).end() > record.size()) {
        // More entries than a squad has room for: read on past the block, as the file lies.
        for (const std::uint16_t player : readSquad(file, at, release)) out.list.push_back(player);
        return;
      }
      for (std::size_t i = 0; i < count; ++i) out.list.push_back(getField(record, team::squadEntryField(release, i)));
      return;
    }
  }
  out.type = Value::Type::Null;
}

Value readValue(rt::ByteFile& file, std::uint32_t at, Release release, const FieldDescription& description) {
  // The block ends where this field does, so decoding needs no more of the file, except for a
  // squad that counts more entries than its capacity.
  std::vector<std::uint8_t> record(valueExtent(description, release));
  file.seek(at);
  file.read(record);
  Value value;
  decodeValue(record, file, at, release, description, value);
  return value;
}

// element indexes the names directly, so an edit with an element must belong to a ratings or
// skills field.
std::string Edit::label() const {
  if (element < 0) return std::string(description->name);
  return std::string(description->name) + "[" + std::to_string(element) + "] (" +
         std::string(elementNames(description->shape)[static_cast<std::size_t>(element)]) + ")";
}

std::vector<std::string_view> settableNames(const std::vector<FieldDescription>& descriptions) {
  std::vector<std::string_view> names;
  for (const FieldDescription& description : descriptions) {
    names.push_back(description.name);
    for (const auto element : elementNames(description.shape)) names.push_back(element);
  }
  return names;
}

std::optional<std::int64_t> heldValue(const std::vector<FieldDescription>& descriptions, const std::vector<Value>& held,
                                      const Edit& edit) {
  // The subtraction gives the index only when edit.description points into this very vector; a
  // pointer into a copy of it would not do.
  const Value& value = held[static_cast<std::size_t>(edit.description - descriptions.data())];
  if (edit.element >= 0) return value.list[static_cast<std::size_t>(edit.element)];
  if (value.type == Value::Type::Number) return value.number;
  // A null, or a list taken as a whole, has no single number. parseNumber then goes by the range
  // alone.
  return std::nullopt;
}

std::vector<Edit> parseAssignments(const std::vector<FieldDescription>& descriptions, RecordKind kind,
                                   const std::vector<std::string>& assignments, const std::vector<Value>& held) {
  if (assignments.empty()) throw UsageError("set needs at least one FIELD=VALUE");
  std::vector<Edit> edits;
  // Keyed by field and element instead of by the name given, so a whole list and one of its
  // elements by name clash as the same target given twice.
  std::map<std::pair<const FieldDescription*, int>, std::string> seen;
  const auto add = [&](Edit edit, const std::string& given) {
    const auto key = std::make_pair(edit.description, edit.element);
    if (!seen.emplace(key, given).second) throw UsageError(edit.label() + " is given twice");
    edits.push_back(edit);
  };
  for (const std::string& assignment : assignments) {
    const std::size_t equals = assignment.find('=');
    // The first equals sign divides name and value. Any later one stays in the value, where it
    // fails as a number.
    if (equals == std::string::npos || equals == 0) throw UsageError("'" + assignment + "' is not FIELD=VALUE");
    const std::string name = assignment.substr(0, equals);
    const std::string_view text = std::string_view(assignment).substr(equals + 1);
    const auto target = findTarget(descriptions, name);
    if (!target) {
      std::string message = "unknown " + std::string(kindName(kind)) + " field '" + name + "'";
      if (const auto closest = closestName(name, settableNames(descriptions)))
        message += " (did you mean '" + std::string(*closest) + "'?)";
      throw UsageError(message);
    }
    const auto [description, element] = *target;
    const Value& present = held[static_cast<std::size_t>(description - descriptions.data())];
    // Settled before the value is parsed for writing. A value that is accepted here yields no edit
    // and is not entered in seen, so repeating it is no error either.
    if (description->setting == Setting::ReadOnly) {
      // Giving a read-only field the value it holds changes nothing, so it is no error.
      if (element < 0 && namesHeldValue(text, present)) continue;
      throw UsageError(std::string(description->name) + " cannot be set (" + std::string(description->readOnlyWhy) +
                       ")");
    }

    if (element >= 0) {
      // Built without a value first, because label() and heldValue() need only the description and
      // the element.
      Edit edit{description, element, {}};
      edit.value = parseNumber(text, edit.label(), description->range, heldValue(descriptions, held, edit));
      add(edit, name);
    } else if (description->shape == Shape::Ratings || description->shape == Shape::Skills) {
      const auto parts = splitList(text);
      const std::size_t count = elementCount(description->shape);
      // A list is set whole or not at all, and the loop below indexes parts up to count. Two
      // numbers for the ten ratings are refused here, before any edit of the list is added.
      if (parts.size() != count)
        throw UsageError(name + " needs a list of " + std::to_string(count) + " numbers, got " +
                         std::to_string(parts.size()));
      for (std::size_t i = 0; i < count; ++i) {
        Edit edit{description, static_cast<int>(i), {}};
        // Each element is checked against its own held value, so a list copied from the record
        // passes even where one of its numbers lies outside the range.
        edit.value = parseNumber(parts[i], edit.label(), description->range, heldValue(descriptions, held, edit));
        add(edit, name);
      }
    } else {
      Edit edit{description, -1, {}};
      // Only the two link settings can be changed to null. Another field takes null just when it
      // is null already, and its edit then stores the same "none" again.
      const bool mayBeNone =
          description->setting == Setting::ClubLink || description->setting == Setting::NationalTeamLink;
      if (trim(text) == "null") {
        if (!mayBeNone && present.type != Value::Type::Null) throw UsageError(name + " cannot be null");
      } else {
        // A team number must be a real team, not the 0xFFFF that means none.
        const ValueRange range =
            description->shape == Shape::Reference ? ValueRange{0, team::none - 1} : description->range;
        // 65535 is refused even for a reference that holds it: the held value is then null,
        // heldValue gives nothing, and only the range up to 65534 counts.
        edit.value = parseNumber(text, name, range, heldValue(descriptions, held, edit));
      }
      add(edit, name);
    }
  }
  return edits;
}

void writeEdit(rt::ByteFile& file, std::uint32_t at, const Edit& edit) {
  const FieldDescription& description = *edit.description;
  // An empty value stands for null, which the file stores as team::none. Edits of list elements
  // carry a number from parseAssignments.
  const std::int64_t value = edit.value.value_or(team::none);
  switch (description.shape) {
    case Shape::Number:
    case Shape::Reference: writeField(file, at, description.field, value); return;
    case Shape::Ratings: {
      const auto& slot = player::positionRatingSlots[static_cast<std::size_t>(edit.element)];
      const Field& byteField = player::positionRatingBytes[slot.byteIndex];
      // The byte is read afresh for each edit, because other ratings live in it. Two edits to one
      // byte then add up; working from a copy read earlier would undo the first.
      const auto byte = static_cast<std::uint8_t>(readField(file, at, byteField));
      writeField(file, at, byteField, player::withRating(byte, slot.lowBit, static_cast<int>(value)));
      return;
    }
    case Shape::Skills: writeField(file, at, player::skillField(static_cast<std::size_t>(edit.element)), value); return;
    // Squads are not written here, so such an edit leaves the file as it is.
    case Shape::Squad: return;
  }
}

}  // namespace fb::cli
