#include "savegame/SlotDiff.h"

#include "runtime/ByteFile.h"
#include "runtime/Cp1252.h"
#include "savegame/GeneralDataLayout.h"
#include "savegame/ManagerLayout.h"
#include "savegame/PlayerLayout.h"
#include "savegame/RecordField.h"
#include "savegame/RecordWalk.h"
#include "savegame/Schema.h"
#include "savegame/TeamLayout.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <utility>

namespace fb {

namespace {

// ---------------------------------------------------------------------------
// The fields a record is compared by, one element at a time

/// A field compared by its decoded value; a reference shows 0xFFFF as null.
struct ComparedField {
  std::string name;
  Field field;
  bool reference = false;
  int ratingLowBit = -1;  ///< for a position rating: the pair's low bit in @c field
};

/// What diff compares of one record kind, worked out once from its schema:
/// each field element by element (a rating by its pair of bits, a skill by
/// its name, a squad place as squad[i]), and which block bytes they cover.
struct ComparedRecord {
  std::vector<ComparedField> fields;
  std::vector<std::uint8_t> covered;     ///< per block byte: a field reports it
  std::vector<std::uint8_t> ratingByte;  ///< per block byte: it holds rating pairs
};

ComparedRecord comparedRecord(const RecordSchema& schema, Release release, std::size_t blockBytes) {
  ComparedRecord out;
  for (const SchemaField& field : schema.fields) {
    switch (field.kind) {
      case FieldKind::RatingPairs:
        // Each byte's ratings, in file order; the bits of no rating through the byte itself.
        for (std::size_t b = 0; b < field.count; ++b) {
          for (const auto& slot : player::positionRatingSlots) {
            if (slot.byteIndex == b)
              out.fields.push_back({std::string(slot.name), field.element(release, b), false, slot.lowBit});
          }
        }
        break;
      case FieldKind::Skills:
        for (std::size_t i = 0; i < field.count; ++i)
          out.fields.push_back({std::string(player::skills[i].name), field.element(release, i)});
        break;
      default:
        if (field.count == 1) {
          out.fields.push_back({std::string(field.name), field.field(release), isReference(field.kind)});
        } else {
          for (std::size_t i = 0; i < field.count; ++i)
            out.fields.push_back({std::string(field.name) + "[" + std::to_string(i) + "]", field.element(release, i),
                                  isReference(field.kind)});
        }
    }
  }
  out.covered.assign(blockBytes, 0);
  out.ratingByte.assign(blockBytes, 0);
  for (const ComparedField& compared : out.fields) {
    for (std::uint32_t b = compared.field.offset; b < compared.field.end() && b < blockBytes; ++b) {
      out.covered[b] = 1;
      if (compared.ratingLowBit >= 0) out.ratingByte[b] = 1;
    }
  }
  return out;
}

std::string valueText(const ComparedField& compared, std::span<const std::uint8_t> record) {
  const std::int64_t value = getField(record, compared.field);
  if (compared.ratingLowBit >= 0)
    return std::to_string(
        player::decodeRating(static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(compared.ratingLowBit)));
  if (compared.reference && isNone(value)) return "null";
  return std::to_string(value);
}

// ---------------------------------------------------------------------------
// Comparing

class Differ {
public:
  explicit Differ(const SlotChangeSink& report) : report_(report) {}

  /// Fields first, then every other byte that differs, by offset from
  /// @p firstComparedByte. @p base is the offset of before[0] (the general
  /// data file is compared a piece at a time); fields are compared in the
  /// piece at 0 only.
  void compareBlocks(SlotFile file, std::uint32_t number, const ComparedRecord& compared,
                     std::span<const std::uint8_t> before, std::span<const std::uint8_t> after,
                     std::size_t firstComparedByte, std::size_t base = 0) {
    const std::size_t length = std::min(before.size(), after.size());
    if (base == 0) {
      for (const ComparedField& field : compared.fields) {
        if (field.field.end() > length) continue;
        std::string was = valueText(field, before);
        std::string is = valueText(field, after);
        if (was != is) add(file, number, field.name, std::move(was), std::move(is));
      }
    }
    for (std::size_t b = firstComparedByte; b < length; ++b) {
      if (before[b] == after[b]) continue;
      const std::size_t at = base + b;
      if (at < compared.covered.size() && compared.covered[at] &&
          !(compared.ratingByte[at] && !ratingsExplain(compared, at, before[b], after[b])))
        continue;
      add(file, number, "byte" + std::to_string(at), std::to_string(before[b]), std::to_string(after[b]));
    }
  }

  void compareNames(SlotFile file, std::uint32_t number, std::span<const std::string_view> names,
                    const RecordCursor::Record& before, const RecordCursor::Record& after) {
    for (std::size_t i = 0; i < names.size(); ++i) {
      const RecordCursor::NamePart was = RecordCursor::namePart(before, i);
      const RecordCursor::NamePart is = RecordCursor::namePart(after, i);
      if (!std::ranges::equal(was.text, is.text)) {
        report_({SlotChange::Type::Field, file, number, std::string(names[i]), rt::decodeCp1252(asText(was.text)),
                 rt::decodeCp1252(asText(is.text)), true});
      }
      if (was.skipped != is.skipped)
        add(file, number, std::string(names[i]) + "SkippedByte", std::to_string(was.skipped),
            std::to_string(is.skipped));
    }
  }

  void addWhole(SlotChange::Type type, SlotFile file, std::uint32_t number, const RecordFraming& framing,
                const RecordCursor::Record& record) {
    std::string name;
    for (std::size_t i = 0; i < framing.namePartsInName; ++i) {
      const auto text = RecordCursor::namePart(record, i).text;
      if (!name.empty() && !text.empty()) name += ' ';
      name += rt::decodeCp1252(asText(text));
    }
    SlotChange change{type, file, number, {}, {}, {}, true};
    (type == SlotChange::Type::Added ? change.after : change.before) = std::move(name);
    report_(change);
  }

  void add(SlotFile file, std::uint32_t number, std::string field, std::string before, std::string after) {
    report_({SlotChange::Type::Field, file, number, std::move(field), std::move(before), std::move(after), false});
  }

private:
  static std::string_view asText(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
  }

  /// True when writing the ratings that changed, as `set` writes a single
  /// rating, turns byte @p b's value @p before into @p after; otherwise the
  /// byte is reported as well (bits of no rating, a pair with both bits set).
  static bool ratingsExplain(const ComparedRecord& compared, std::size_t b, std::uint8_t before, std::uint8_t after) {
    std::uint8_t byte = before;
    for (const ComparedField& field : compared.fields) {
      if (field.ratingLowBit < 0 || field.field.offset != b) continue;
      const auto lowBit = static_cast<std::uint8_t>(field.ratingLowBit);
      const int was = player::decodeRating(before, lowBit);
      const int is = player::decodeRating(after, lowBit);
      if (was != is) byte = player::withRating(byte, lowBit, is);
    }
    return byte == after;
  }

  const SlotChangeSink& report_;
};

/// Both copies of one data file, record by record in one pass: each record
/// that is not byte for byte the same is compared name part by name part and
/// field by field; records only one copy has are added or removed.
/// Opens the data file at @p path and walks its records once, so that a
/// file that ends inside a record fails here, before any change is reported.
rt::ByteFile openWhole(const std::string& path, const RecordFraming& framing, Release release) {
  rt::ByteFile file(path, rt::ByteFile::Mode::Read);
  RecordCursor records(file, framing, release);
  for (std::uint32_t i = 0; i < records.count(); ++i) records.next();
  return file;
}

/// One data file's two copies, open.
struct FilePair {
  FilePair(rt::ByteFile beforeFile, rt::ByteFile afterFile)
      : before(std::move(beforeFile)), after(std::move(afterFile)) {}
  void close() {
    after.close();
    before.close();
  }
  rt::ByteFile before;
  rt::ByteFile after;
};

void diffRecords(Differ& differ, SlotFile file, FilePair& files, const RecordSchema& schema, Release release) {
  const RecordFraming& framing = schema.framing;
  const std::size_t blockBytes = framing.positionBeforeBlock + framing.blockLength(release);
  const ComparedRecord compared = comparedRecord(schema, release, blockBytes);
  RecordCursor before(files.before, framing, release);
  RecordCursor after(files.after, framing, release);
  const std::uint32_t common = std::min(before.count(), after.count());
  const auto block = [&](const RecordCursor::Record& record) {
    return record.bytes.subspan(record.blockStart - framing.positionBeforeBlock);
  };
  for (std::uint32_t i = 0; i < common; ++i) {
    const RecordCursor::Record was = before.next();
    const RecordCursor::Record is = after.next();
    if (was.bytes.size() == is.bytes.size() && std::memcmp(was.bytes.data(), is.bytes.data(), was.bytes.size()) == 0)
      continue;
    differ.compareNames(file, i, framing.nameParts, was, is);
    differ.compareBlocks(file, i, compared, block(was), block(is), framing.positionBeforeBlock);
  }
  for (std::uint32_t i = common; i < after.count(); ++i)
    differ.addWhole(SlotChange::Type::Added, file, i, framing, after.next());
  for (std::uint32_t i = common; i < before.count(); ++i)
    differ.addWhole(SlotChange::Type::Removed, file, i, framing, before.next());
  files.close();
}

/// The general data file, compared as one record a piece at a time.
void diffGeneral(Differ& differ, FilePair& files, Release release) {
  constexpr std::size_t piece = 64 * 1024;
  const ComparedRecord compared =
      comparedRecord(general::schema, release, general::schema.framing.blockLength(release));
  rt::ByteFile& beforeFile = files.before;
  rt::ByteFile& afterFile = files.after;
  const std::uint64_t beforeSize = beforeFile.size();
  const std::uint64_t afterSize = afterFile.size();
  const std::uint64_t length = std::min(beforeSize, afterSize);
  std::vector<std::uint8_t> was(piece);
  std::vector<std::uint8_t> is(piece);
  for (std::uint64_t base = 0; base < length || base == 0; base += piece) {
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(piece, length - base));
    beforeFile.read(std::span(was).first(n));
    afterFile.read(std::span(is).first(n));
    differ.compareBlocks(SlotFile::General, 0, compared, std::span(was).first(n), std::span(is).first(n), 0,
                         static_cast<std::size_t>(base));
    if (length == 0) break;
  }
  files.close();
  if (beforeSize != afterSize)
    differ.add(SlotFile::General, 0, "length", std::to_string(beforeSize), std::to_string(afterSize));
}

}  // namespace

void diffSlots(const SavegameFiles& before, const SavegameFiles& after, Release release, const SlotChangeSink& report) {
  // Every file is opened and its records walked first, in this order: one
  // that is missing or cut short stops the diff before it reports anything.
  const auto records = [&](const std::string& path, const RecordSchema& schema) {
    return openWhole(path, schema.framing, release);
  };
  FilePair players(records(before.playerDataPath, player::schema), records(after.playerDataPath, player::schema));
  FilePair teams(records(before.teamDataPath, team::schema), records(after.teamDataPath, team::schema));
  FilePair managers(records(before.managerDataPath, manager::schema), records(after.managerDataPath, manager::schema));
  FilePair general(rt::ByteFile(before.generalDataPath, rt::ByteFile::Mode::Read),
                   rt::ByteFile(after.generalDataPath, rt::ByteFile::Mode::Read));
  Differ differ(report);
  diffRecords(differ, SlotFile::Player, players, player::schema, release);
  diffRecords(differ, SlotFile::Team, teams, team::schema, release);
  diffRecords(differ, SlotFile::Manager, managers, manager::schema, release);
  diffGeneral(differ, general, release);
}

std::vector<SlotChange> diffSlots(const SavegameFiles& before, const SavegameFiles& after, Release release) {
  std::vector<SlotChange> out;
  diffSlots(before, after, release, [&](const SlotChange& change) { out.push_back(change); });
  return out;
}

}  // namespace fb
