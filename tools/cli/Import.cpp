#include "cli/Commands.h"

#include "cli/ImportRows.h"
#include "cli/RecordOutput.h"
#include "cli/Suggest.h"
#include "cli/UsageError.h"
#include "runtime/ByteFile.h"
#include "runtime/Cp1252.h"
#include "runtime/SequentialInput.h"
#include "runtime/Utf8Path.h"
#include "savegame/IndexFiles.h"
#include "savegame/RecordCheck.h"
#include "savegame/TeamLayout.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>
#include <unordered_map>

namespace fb::cli {

namespace {

// ---------------------------------------------------------------------------
// The slot's side: records read where the index puts them, checked

/// The records of one kind in any order, through one open of the data file
/// and one of its index. Each record is checked against the data file as
/// export checks it: in order that costs a look at its name parts; after a
/// jump, one more index record.
class IndexedRecords {
public:
  IndexedRecords(const SavegameFiles& files, RecordKind kind, Release release,
                 const std::vector<FieldDescription>& descriptions, Guarding guarding)
      : indexKind_(indexKind(kind)),
        indexRecordLength_(indexRecordSize(indexKind_)),
        release_(release),
        descriptions_(descriptions),
        index_(indexPath(files, kind), rt::ByteFile::Mode::Read),
        data_(dataPath(files, kind), rt::ByteFile::Mode::Read),
        check_(data_, indexKind_, release, guarding) {
    for (const FieldDescription& description : descriptions)
      extent_ = std::max(extent_, valueExtent(description, release));
    block_.resize(extent_ + FieldDecoder::readPadding);
    record_.values.resize(descriptions.size());
  }

  /// Record @p number (below the record count): its name and values.
  /// Throws ReadRefused or WriteRefused when the index no longer names it, rt::IoError.
  const RecordValues& read(std::uint32_t number) {
    const bool follows = last_ && *last_ + 1 == number;
    std::optional<std::uint32_t> positionBefore;
    if (!follows && number > 0) positionBefore = indexed(number - 1).recordPosition;
    const IndexedRecord record = indexed(number);
    if (follows) {
      check_.check(record);
    } else {
      check_.checkAfter(positionBefore, record);
    }
    last_ = number;
    position_ = record.recordPosition;
    record_.number = number;
    rt::decodeCp1252(record.name, record_.name);
    // Copied out of the read-ahead: a squad longer than its room reads on in the file.
    data_.seek(position_);
    std::memcpy(block_.data(), data_.view(extent_).data(), extent_);
    for (std::size_t i = 0; i < descriptions_.size(); ++i)
      decodeValue({block_.data(), extent_}, data_, position_, release_, descriptions_[i], record_.values[i]);
    return record_;
  }

  /// The record position of the record read last.
  std::uint32_t position() const { return position_; }
  /// How far from its record position a record's fields reach.
  std::uint32_t extent() const { return extent_; }

private:
  IndexedRecord indexed(std::uint32_t number) {
    index_.seek(std::uint64_t{number} * indexRecordLength_);
    return decodeIndexedRecord(index_.view(indexRecordLength_), indexKind_);
  }

  IndexKind indexKind_;
  std::size_t indexRecordLength_;
  Release release_;
  const std::vector<FieldDescription>& descriptions_;
  rt::ByteFile index_;
  rt::ByteFile data_;
  RecordSequenceCheck check_;
  std::uint32_t extent_ = 0;
  std::vector<std::uint8_t> block_;
  std::optional<std::uint32_t> last_;
  std::uint32_t position_ = 0;
  RecordValues record_;
};

/// What `set` checks of a team number beyond its range: that the team is
/// there, and for a nationality that it is a national team. The team index
/// is read once, when a nationality first changes.
class TeamReferences {
public:
  TeamReferences(std::string teamIndexPath, std::uint32_t teams) : path_(std::move(teamIndexPath)), teams_(teams) {}

  /// Throws UsageError when @p edit's team is not one it may name.
  void check(const Edit& edit) {
    if (!edit.value) return;
    const auto team = static_cast<std::uint32_t>(*edit.value);
    if (team >= teams_)
      throw UsageError(edit.label() + ": there is no team " + std::to_string(team) + " (teams are numbered 0 to " +
                       std::to_string(teams_ == 0 ? 0 : teams_ - 1) + ")");
    if (edit.description->setting != Setting::NationalTeam) return;
    if (nationFlags_.empty()) {
      nationFlags_.reserve(teams_);
      readIndexEntries(path_, IndexKind::Team,
                       [&](const IndexEntry& entry) { nationFlags_.push_back(entry.nationFlag); });
    }
    if (team < nationFlags_.size() && nationFlags_[team] == 0)
      throw UsageError(edit.label() + ": team " + std::to_string(team) + " (" +
                       rt::decodeCp1252(readTeamIndexRecord(path_, team).name) + ") is not a national team");
  }

private:
  std::string path_;
  std::uint32_t teams_;
  std::vector<std::uint8_t> nationFlags_;
};

// ---------------------------------------------------------------------------
// Typed cells to edits

/// What a column or key names.
struct Target {
  enum class Kind { Number, Name, Field };
  Kind kind = Kind::Field;
  std::uint16_t field = 0;  ///< Field: the description's place in the descriptions
  int element = -1;         ///< a list element by its own name, or -1
};

std::string_view trimmedBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

/// CSV text as a whole number, as `set` reads one: blanks around it and a
/// plus sign allowed. False when it is none; @p tooLarge beyond 64 bits.
bool wholeNumber(std::string_view text, std::int64_t& value, bool& tooLarge) {
  text = trimmedBlanks(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  tooLarge = error == std::errc::result_out_of_range;
  return !text.empty() && end == text.data() + text.size() && (error == std::errc() || tooLarge);
}

/// A JSON number within 64 bits, or CSV text of at most 18 digits with a
/// minus sign or none: the numbers of nearly every cell, read without
/// more ado. False for anything else, which the full reading takes on.
inline bool plainNumber(const ImportCell& cell, std::int64_t& value) {
  if (cell.type == ImportCell::Type::Number) {
    value = cell.number;
    return !cell.tooLarge;
  }
  if (cell.type != ImportCell::Type::Text) return false;
  const std::string_view text = cell.text;
  const std::size_t sign = !text.empty() && text[0] == '-' ? 1 : 0;
  if (text.size() == sign || text.size() - sign > 18) return false;
  std::int64_t magnitude = 0;
  for (std::size_t i = sign; i < text.size(); ++i) {
    const unsigned digit = static_cast<unsigned char>(text[i]) - unsigned{'0'};
    if (digit > 9) return false;
    magnitude = magnitude * 10 + digit;
  }
  value = sign ? -magnitude : magnitude;
  return true;
}

/// Whether @p cell is none: JSON null, or CSV text "null", or an empty CSV
/// cell where a team or manager may be none.
bool isNone(const ImportCell& cell, Shape shape) {
  if (cell.type == ImportCell::Type::Null) return true;
  if (cell.type != ImportCell::Type::Text) return false;
  const std::string_view text = trimmedBlanks(cell.text);
  return text == "null" || (text.empty() && shape == Shape::Reference);
}

const char* typeName(ImportCell::Type type) {
  switch (type) {
    case ImportCell::Type::Null: return "null";
    case ImportCell::Type::Number: return "a number";
    case ImportCell::Type::String: return "a string";
    case ImportCell::Type::List: return "a list";
    case ImportCell::Type::Text: return "text";
  }
  return "";
}

/// The numbers of a list cell, one after another: a JSON list, or CSV text
/// of numbers between commas or blanks, in brackets or not.
class ListElements {
public:
  /// Throws UsageError naming @p name when @p cell is no list.
  ListElements(const ImportCell& cell, const ImportRow& row, std::string_view name) : cell_(cell) {
    if (cell.type == ImportCell::Type::List) {
      numbers_ = row.list(cell);
      count_ = numbers_.size();
      return;
    }
    if (cell.type != ImportCell::Type::Text)
      throw UsageError(std::string(name) + " needs a list, not " + typeName(cell.type));
    text_ = trimmedBlanks(cell.text);
    if (text_.size() >= 2 && text_.front() == '[' && text_.back() == ']') text_ = text_.substr(1, text_.size() - 2);
    for (std::string_view part; nextPart(part);) ++count_;
    at_ = 0;
  }

  std::size_t count() const { return count_; }

  /// The next element as a cell of its own; false after the last.
  bool next(ImportCell& element) {
    if (cell_.type == ImportCell::Type::List) {
      if (index_ == numbers_.size()) return false;
      element = {ImportCell::Type::Number, {}, {}, numbers_[index_++], false, 0, 0};
      return true;
    }
    std::string_view part;
    if (!nextPart(part)) return false;
    element = {ImportCell::Type::Text, {}, part, 0, false, 0, 0};
    return true;
  }

private:
  bool nextPart(std::string_view& part) {
    while (at_ < text_.size()) {
      const std::size_t end = std::min(text_.find_first_of(", ", at_), text_.size());
      part = text_.substr(at_, end - at_);
      at_ = end + 1;
      if (!part.empty()) return true;
    }
    return false;
  }

  const ImportCell& cell_;
  std::span<const std::int64_t> numbers_;
  std::size_t index_ = 0;
  std::string_view text_;
  std::size_t at_ = 0;
  std::size_t count_ = 0;
};

/// Throws the usage error of a number outside @p range (as `set` words
/// it), unless it is @p held. @p shown: the number as written.
template <class Shown>
void requireInRange(std::int64_t value, bool tooLarge, const Edit& edit, const ValueRange& range,
                    std::optional<std::int64_t> held, Shown&& shown) {
  if (!tooLarge && (range.contains(value) || value == held)) [[likely]]
    return;
  const std::string label = edit.element < 0 ? std::string(edit.description->name) : edit.label();
  throw UsageError(label + ": " + shown() + " is out of range (" + rangeText(range) + ")");
}

/// A number within @p range, or equal to @p held, from a number cell.
/// Throws UsageError naming @p edit's field.
std::int64_t numberIn(const ImportCell& cell, const Edit& edit, const ValueRange& range,
                      std::optional<std::int64_t> held) {
  if (cell.type == ImportCell::Type::Number) [[likely]] {
    // As written; a list's element as its number.
    requireInRange(cell.number, cell.tooLarge, edit, range, held,
                   [&] { return cell.text.empty() ? std::to_string(cell.number) : std::string(cell.text); });
    return cell.number;
  }
  const auto label = [&] { return edit.element < 0 ? std::string(edit.description->name) : edit.label(); };
  if (cell.type == ImportCell::Type::String)
    throw UsageError(label() + ": " + jsonString(std::string(cell.text)) + " is a string, not a number");
  if (cell.type != ImportCell::Type::Text) throw UsageError(label() + ": " + typeName(cell.type) + " is not a number");
  std::int64_t value = 0;
  bool tooLarge = false;
  if (!wholeNumber(cell.text, value, tooLarge))
    throw UsageError(label() + ": '" + std::string(cell.text) + "' is not a number");
  requireInRange(value, tooLarge, edit, range, held, [&] { return std::string(trimmedBlanks(cell.text)); });
  return value;
}

/// Whether @p cell stands for @p held, the value of a read-only field.
bool namesHeldValue(const ImportCell& cell, const ImportRow& row, const Value& held, Shape shape) {
  const auto isNumber = [](const ImportCell& c, std::int64_t expected) {
    std::int64_t value = c.number;
    bool tooLarge = c.tooLarge;
    if (c.type == ImportCell::Type::Text) {
      if (!wholeNumber(c.text, value, tooLarge)) return false;
    } else if (c.type != ImportCell::Type::Number) {
      return false;
    }
    return !tooLarge && value == expected;
  };
  switch (held.type) {
    case Value::Type::Null: return isNone(cell, Shape::Reference);
    case Value::Type::Number: return shape != Shape::Squad && isNumber(cell, held.number);
    case Value::Type::List: {
      if (cell.type != ImportCell::Type::List && cell.type != ImportCell::Type::Text) return false;
      ListElements elements(cell, row, {});
      if (elements.count() != held.list.size()) return false;
      ImportCell element;
      for (std::size_t i = 0; elements.next(element); ++i) {
        if (!isNumber(element, held.list[i])) return false;
      }
      return true;
    }
  }
  return false;
}

/// How many elements a Ratings or Skills list has.
std::size_t elementCount(Shape shape) {
  static const std::size_t ratings = elementNames(Shape::Ratings).size();
  static const std::size_t skills = elementNames(Shape::Skills).size();
  return shape == Shape::Ratings ? ratings : skills;
}

void appendOtherChanges(const FieldDescription& description, int element, const ImportCell& cell, const ImportRow& row,
                        const Value& present, std::vector<Edit>& edits);

/// The changes @p cell asks of the field or list element @p target in a
/// record whose present value of that field is @p present: the edits whose
/// value differs, appended to @p edits. Checked as `set` checks FIELD=VALUE:
/// read-only fields, null, list lengths and ranges (a value the field holds
/// is always taken back); team numbers are checked by the caller. Throws
/// UsageError.
inline void appendChanges(const FieldDescription& description, int element, const ImportCell& cell,
                          const ImportRow& row, const Value& present, std::vector<Edit>& edits) {
  // Most cells, here without a call: a plain number for a number field or a
  // list element by its name, most often the one it holds.
  std::int64_t number = 0;
  if (description.setting == Setting::InRange && (element >= 0 || description.shape == Shape::Number) &&
      plainNumber(cell, number)) [[likely]] {
    const std::int64_t held = element < 0 ? present.number : present.list[static_cast<std::size_t>(element)];
    if (number == held) return;
    const Edit edit{&description, element, number};
    requireInRange(number, false, edit, description.range, held, [&] { return std::string(trimmedBlanks(cell.text)); });
    edits.push_back(edit);
    return;
  }
  appendOtherChanges(description, element, cell, row, present, edits);
}

/// appendChanges for every other cell.
void appendOtherChanges(const FieldDescription& description, int element, const ImportCell& cell, const ImportRow& row,
                        const Value& present, std::vector<Edit>& edits) {
  const auto name = [&] { return std::string(description.name); };
  const auto keep = [&](const Edit& edit, bool changes) {
    if (changes) edits.push_back(edit);
  };
  if (description.setting == Setting::ReadOnly) {
    // Giving a read-only field the value it holds changes nothing, so it is no error.
    if (element < 0 && namesHeldValue(cell, row, present, description.shape)) return;
    throw UsageError(name() + " cannot be set (" + std::string(description.readOnlyWhy) + ")");
  }
  if (element >= 0) {
    Edit edit{&description, element, {}};
    const std::int64_t held = present.list[static_cast<std::size_t>(element)];
    edit.value = numberIn(cell, edit, description.range, held);
    keep(edit, *edit.value != held);
    return;
  }
  if (description.shape == Shape::Ratings || description.shape == Shape::Skills) {
    const std::size_t count = elementCount(description.shape);
    if (cell.type == ImportCell::Type::List && cell.listLength == count) {
      // A JSON list: its numbers as they are, one edit each.
      const std::span<const std::int64_t> numbers = row.list(cell);
      for (std::size_t i = 0; i < count; ++i) {
        const Edit edit{&description, static_cast<int>(i), numbers[i]};
        const std::int64_t held = present.list[i];
        requireInRange(numbers[i], false, edit, description.range, held, [&] { return std::to_string(numbers[i]); });
        keep(edit, numbers[i] != held);
      }
      return;
    }
    ListElements elements(cell, row, description.name);
    if (elements.count() != count)
      throw UsageError(name() + " needs a list of " + std::to_string(count) + " numbers, got " +
                       std::to_string(elements.count()));
    ImportCell value;
    for (int i = 0; elements.next(value); ++i) {
      Edit edit{&description, i, {}};
      const std::int64_t held = present.list[static_cast<std::size_t>(i)];
      edit.value = numberIn(value, edit, description.range, held);
      keep(edit, *edit.value != held);
    }
    return;
  }
  Edit edit{&description, -1, {}};
  const bool holdsNone = present.type != Value::Type::Number;
  if (isNone(cell, description.shape)) {
    const bool mayBeNone = description.setting == Setting::ClubLink || description.setting == Setting::NationalTeamLink;
    if (!mayBeNone && !holdsNone) throw UsageError(name() + " cannot be null");
    keep(edit, !holdsNone);
    return;
  }
  // A team number must be a real team, not the 0xFFFF that means none.
  const ValueRange range = description.shape == Shape::Reference ? ValueRange{0, team::none - 1} : description.range;
  const std::int64_t value =
      numberIn(cell, edit, range, holdsNone ? std::nullopt : std::optional<std::int64_t>(present.number));
  edit.value = value;
  keep(edit, holdsNone || value != present.number);
}

// ---------------------------------------------------------------------------
// The changes, kept small: bounded by the slot's records, not by the input

/// One changed field or list element.
struct FieldChange {
  std::int64_t before;
  std::int64_t after;
  std::uint16_t field;  ///< the description's place
  std::int8_t element;
  bool beforeNone;
  bool afterNone;
};

struct RecordChange {
  std::uint64_t line;
  std::uint32_t number;
  std::uint32_t position;
  std::uint32_t first;  ///< into the field changes
  std::uint32_t count;
  bool movesLinks;
};

class Changes {
public:
  void add(std::uint64_t line, std::uint32_t number, std::uint32_t position,
           const std::vector<FieldDescription>& descriptions, const std::vector<Edit>& edits,
           const std::vector<Value>& held) {
    RecordChange record{line, number, position, static_cast<std::uint32_t>(fields_.size()), 0, false};
    for (const Edit& edit : edits) {
      const std::optional<std::int64_t> before = heldValue(descriptions, held, edit);
      fields_.push_back({before.value_or(0), edit.value.value_or(0),
                         static_cast<std::uint16_t>(edit.description - descriptions.data()),
                         static_cast<std::int8_t>(edit.element), !before, !edit.value});
      record.movesLinks = record.movesLinks || isLink(edit);
    }
    record.count = static_cast<std::uint32_t>(edits.size());
    records_.push_back(record);
  }

  const std::vector<RecordChange>& records() const { return records_; }

  /// The edits of @p record, pointing into @p descriptions.
  std::vector<Edit> edits(const RecordChange& record, const std::vector<FieldDescription>& descriptions) const {
    std::vector<Edit> out;
    for (std::uint32_t i = record.first; i < record.first + record.count; ++i) {
      const FieldChange& f = fields_[i];
      out.push_back(
          {&descriptions[f.field], f.element, f.afterNone ? std::nullopt : std::optional<std::int64_t>(f.after)});
    }
    return out;
  }

  /// "player 17 caps: 3 → 9" for each changed field of @p record.
  template <class Sink>
  void forEachLine(const RecordChange& record, RecordKind kind, const std::vector<FieldDescription>& descriptions,
                   Sink&& sink) const {
    const auto text = [](bool none, std::int64_t value) { return none ? std::string("null") : std::to_string(value); };
    for (std::uint32_t i = record.first; i < record.first + record.count; ++i) {
      const FieldChange& f = fields_[i];
      const FieldDescription& description = descriptions[f.field];
      const std::string_view field =
          f.element < 0 ? description.name : elementNames(description.shape)[static_cast<std::size_t>(f.element)];
      sink(changeLine(kindName(kind), record.number, field, text(f.beforeNone, f.before), text(f.afterNone, f.after)));
    }
  }

  static bool isLink(const Edit& edit) {
    return edit.description->setting == Setting::ClubLink || edit.description->setting == Setting::NationalTeamLink;
  }

private:
  std::vector<RecordChange> records_;
  std::vector<FieldChange> fields_;
};

std::string withLine(std::uint64_t line, const char* what) { return "line " + std::to_string(line) + ": " + what; }

// ---------------------------------------------------------------------------
// One import

class Import {
public:
  Import(SlotAccess& slot, const SavegameFiles& files, Release release, RecordKind kind, const ImportOptions& options)
      : slot_(slot),
        files_(files),
        kind_(kind),
        options_(options),
        descriptions_(slot.descriptions(kind)),
        count_(slot.recordCount(kind)),
        records_(files, kind, release, descriptions_, options.dryRun ? Guarding::Read : Guarding::Write),
        teams_(files.teamIndexPath, slot.recordCount(RecordKind::Team)),
        recordExtent_(records_.extent()),
        firstLine_(count_, 0) {
    for (std::size_t d = 0; d < descriptions_.size(); ++d) {
      editPlace_.push_back(setBy_.size());
      setBy_.resize(setBy_.size() + 1 + elementNames(descriptions_[d].shape).size());
      const auto field = static_cast<std::uint16_t>(d);
      targets_.emplace(descriptions_[d].name, Target{Target::Kind::Field, field, -1});
      int element = 0;
      for (const std::string_view elementName : elementNames(descriptions_[d].shape))
        targets_.emplace(elementName, Target{Target::Kind::Field, field, element++});
    }
    targets_.emplace("number", Target{Target::Kind::Number, 0, -1});
    targets_.emplace("name", Target{Target::Kind::Name, 0, -1});
  }

  /// Reads and checks every row; throws UsageError naming the line of a faulty one.
  void readAll(ImportReader& reader) {
    ImportRow row;
    while (reader.next(row)) {
      try {
        checkRow(row, reader);
      } catch (const UsageError& error) {
        throw UsageError(withLine(row.line, error.what()));
      }
    }
  }

  /// Writes the changes in the file's row order, or with dryRun prints them.
  void finish(std::ostream& out) {
    bool movesLinks = false;
    for (const RecordChange& record : changes_.records()) movesLinks = movesLinks || record.movesLinks;
    // A manager's link move is checked against the links as the rows before
    // it left them. A real run writes on the slot itself (a refused row puts
    // back the rows before it); a dry run tries them on a copy.
    if (options_.dryRun) {
      if (movesLinks) slot_.onScratchCopy([&](SlotAccess& copy) { moveLinks(copy); });
      for (const RecordChange& record : changes_.records())
        changes_.forEachLine(record, kind_, descriptions_, [&](const std::string& line) { out << line << '\n'; });
      return;
    }
    // The history tells the changes in the file's order, whatever the order of writing.
    for (const RecordChange& record : changes_.records())
      changes_.forEachLine(record, kind_, descriptions_, [&](std::string line) { slot_.noteChange(std::move(line)); });
    if (movesLinks) moveLinks(slot_);
    writeOthers();
  }

private:
  const Target& target(std::string_view key) {
    const auto found = targets_.find(key);
    if (found != targets_.end()) return found->second;
    std::string message = "unknown " + std::string(kindName(kind_)) + " field '" + std::string(key) + "'";
    if (const auto closest = closestName(key, settableNames(descriptions_)))
      message += " (did you mean '" + std::string(*closest) + "'?)";
    throw UsageError(message);
  }

  std::uint32_t recordNumber(const ImportCell& cell) const {
    std::int64_t number = cell.number;
    bool tooLarge = cell.tooLarge;
    if (cell.type == ImportCell::Type::String)
      throw UsageError("the number " + jsonString(std::string(cell.text)) + " is a string, not a record number");
    const bool whole = cell.type == ImportCell::Type::Number ||
                       (cell.type == ImportCell::Type::Text && !cell.text.empty() &&
                        std::all_of(cell.text.begin(), cell.text.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
                        wholeNumber(cell.text, number, tooLarge));
    if (!whole || tooLarge || number < 0 || number > UINT16_MAX)
      throw UsageError("the number '" + std::string(cell.type == ImportCell::Type::Null ? "null" : cell.text) +
                       "' is not a record number (0 to 65535)");
    const auto n = static_cast<std::uint32_t>(number);
    const std::string kind(kindName(kind_));
    if (n >= count_) {
      if (count_ == 0)
        throw UsageError("there is no " + kind + " " + std::to_string(n) + ": the savegame has no " + kind + "s");
      throw UsageError("there is no " + kind + " " + std::to_string(n) + " (" + kind + "s are numbered 0 to " +
                       std::to_string(count_ - 1) + ")");
    }
    return n;
  }

  /// Looks up what each key of @p row names, refusing a field that two of
  /// them set (a list and one of its elements by name).
  void lookUpKeys(const ImportRow& row) {
    rowTargets_.clear();
    numberCell_.reset();
    nameCell_.reset();
    fieldCells_.clear();
    for (std::size_t c = 0; c < row.cells.size(); ++c) {
      const Target& t = target(row.cells[c].key);
      rowTargets_.push_back(&t);
      if (t.kind == Target::Kind::Number) numberCell_ = c;
      if (t.kind == Target::Kind::Name) nameCell_ = c;
      if (t.kind == Target::Kind::Field) {
        const FieldDescription& description = descriptions_[t.field];
        fieldCells_.push_back(
            {c, t.field, t.element, &description,
             description.setting == Setting::InRange && (t.element >= 0 || description.shape == Shape::Number)});
      }
    }
    std::fill(setBy_.begin(), setBy_.end(), nullptr);
    for (const Target* t : rowTargets_) {
      if (t->kind != Target::Kind::Field) continue;
      const FieldDescription& description = descriptions_[t->field];
      const std::size_t first = editPlace_[t->field];
      const std::size_t elements = elementNames(description.shape).size();
      for (std::size_t e = 0; e <= elements; ++e) {
        // The field as a whole sets every element; an element by name, itself.
        const bool sets = t->element < 0 ? (e > 0 || elements == 0) : e == static_cast<std::size_t>(t->element) + 1;
        if (!sets) continue;
        if (setBy_[first + e] != nullptr)
          throw UsageError(Edit{&description, static_cast<int>(e) - 1, {}}.label() + " is given twice");
        setBy_[first + e] = t;
      }
    }
  }

  void checkRow(const ImportRow& row, const ImportReader& reader) {
    if (!row.sameKeys) lookUpKeys(row);
    if (!numberCell_) throw UsageError("the row has no number");
    const std::uint32_t number = recordNumber(row.cells[*numberCell_]);
    std::uint64_t& seenOn = firstLine_[number];
    if (seenOn != 0)
      throw UsageError(std::string(kindName(kind_)) + " " + std::to_string(number) + " is on line " +
                       std::to_string(seenOn) + " too");
    seenOn = row.line;
    const RecordValues& present = records_.read(number);
    if (nameCell_) checkName(row.cells[*nameCell_], present, reader);

    // Only what differs is kept: an unchanged row costs nothing more.
    changed_.clear();
    for (const FieldCell& f : fieldCells_) {
      const ImportCell& cell = row.cells[f.cell];
      const Value& held = present.values[f.field];
      std::int64_t number = 0;
      // Most cells, here without a call: a plain number the field holds.
      if (f.takesNumber && plainNumber(cell, number) &&
          number == (f.element < 0 ? held.number : held.list[static_cast<std::size_t>(f.element)]))
        continue;
      appendChanges(*f.description, f.element, cell, row, held, changed_);
    }
    if (changed_.empty()) return;
    for (const Edit& edit : changed_) {
      if (edit.description->shape == Shape::Reference) teams_.check(edit);
    }
    // File order, whatever the order of the columns.
    std::stable_sort(changed_.begin(), changed_.end(), [](const Edit& a, const Edit& b) {
      return a.description != b.description ? a.description < b.description : a.element < b.element;
    });
    changes_.add(row.line, number, records_.position(), descriptions_, changed_, present.values);
  }

  void checkName(const ImportCell& cell, const RecordValues& present, const ImportReader& reader) const {
    if (cell.type != ImportCell::Type::String && cell.type != ImportCell::Type::Text)
      throw UsageError(std::string("the name is ") + typeName(cell.type) + ", not a string");
    if (cell.text == present.name) return;
    std::string message = "the name '" + std::string(cell.text) + "' is not the name of " +
                          std::string(kindName(kind_)) + " " + std::to_string(present.number) + " ('" + present.name +
                          "'); import changes no names";
    if (reader.readAsWindows1252()) message += " (the file is not UTF-8 and was read as Windows-1252)";
    throw UsageError(message);
  }

  /// Writes the records whose changes move a manager's links through
  /// @p slot's own writing of them, in row order.
  void moveLinks(SlotAccess& slot) const {
    for (const RecordChange& record : changes_.records()) {
      if (!record.movesLinks) continue;
      try {
        slot.writeEdits(kind_, record.number, changes_.edits(record, slot.descriptions(kind_)));
      } catch (const UsageError& error) {
        throw UsageError(withLine(record.line, error.what()));
      }
    }
  }

  /// Writes every other change through one handle on the data file, at the
  /// record positions checked as the rows were read (the slot is locked
  /// since). In file order, batched: the journal is made durable a few
  /// times, not once for every write.
  void writeOthers() const {
    std::vector<const RecordChange*> records;
    for (const RecordChange& record : changes_.records()) {
      if (!record.movesLinks) records.push_back(&record);
    }
    if (records.empty()) return;
    std::sort(records.begin(), records.end(),
              [](const RecordChange* a, const RecordChange* b) { return a->position < b->position; });
    // Its only handle now: the link moves, which open their own, are done.
    rt::ByteFile file(dataPath(files_, kind_), rt::ByteFile::Mode::ReadWriteBatched);
    for (const RecordChange* record : records) {
      // A write is held only inside the read-ahead, which a read puts in place.
      if (file.bufferedAt(record->position).size() < recordExtent_) {
        file.seek(record->position);
        file.view(1);
      }
      for (const Edit& edit : changes_.edits(*record, descriptions_)) writeEdit(file, record->position, edit);
    }
    file.close();
  }

  SlotAccess& slot_;
  const SavegameFiles& files_;
  RecordKind kind_;
  ImportOptions options_;
  const std::vector<FieldDescription>& descriptions_;
  std::uint32_t count_;
  IndexedRecords records_;
  TeamReferences teams_;
  std::uint32_t recordExtent_;
  std::unordered_map<std::string_view, Target> targets_;
  // What the keys of the row name, looked up when they change.
  std::vector<const Target*> rowTargets_;  ///< per cell
  std::optional<std::size_t> numberCell_;
  std::optional<std::size_t> nameCell_;
  struct FieldCell {
    std::size_t cell;
    std::uint16_t field;
    int element;
    const FieldDescription* description;
    bool takesNumber;  ///< a number field or a list element, in a range
  };
  std::vector<FieldCell> fieldCells_;
  std::vector<std::uint64_t> firstLine_;  ///< per record number, the line that names it (0: none yet)
  std::vector<Edit> changed_;
  /// Where each description's places in setBy_ start: the field itself, then its elements.
  std::vector<std::size_t> editPlace_;
  std::vector<const Target*> setBy_;  ///< the key of the row that sets each place
  Changes changes_;
};

}  // namespace

void importRecords(SlotAccess& slot, const SavegameFiles& files, Release release, RecordKind kind,
                   const std::string& path, const ImportOptions& options, std::ostream& out) {
  const bool standardInput = path == "-";
  const std::string shownName = standardInput ? "standard input" : rt::fromFsPath(rt::toFsPath(path).filename());
  rt::SequentialInput input = standardInput ? rt::SequentialInput::standardInput() : rt::SequentialInput::open(path);
  try {
    Import import(slot, files, release, kind, options);
    ImportReader reader([&](std::span<char> bytes) { return input.read(bytes); },
                        options.csv ? ImportFormat::Csv : ImportFormat::JsonLines);
    import.readAll(reader);
    import.finish(out);
  } catch (const UsageError& error) {
    throw UsageError(shownName + " " + error.what());
  }
}

}  // namespace fb::cli
