#include "savegame/SlotDiff.h"

#include "runtime/ByteFile.h"
#include "runtime/Cp1252.h"
#include "savegame/GeneralDataLayout.h"
#include "savegame/ManagerLayout.h"
#include "savegame/PlayerLayout.h"
#include "savegame/RecordField.h"
#include "savegame/RecordWalk.h"
#include "savegame/TeamLayout.h"

#include <algorithm>
#include <span>

namespace fb {

namespace {

// ---------------------------------------------------------------------------
// Records as bytes

struct NamePart {
  std::uint8_t skipped = 0;
  std::string text;  ///< raw bytes
};

struct RawRecord {
  std::vector<NamePart> names;
  std::vector<std::uint8_t> block;  ///< byte 0 is the record position
};

/// How one kind of data file frames its records.
struct Framing {
  int nameParts;
  std::uint32_t blockLength;
  std::uint32_t positionBeforeBlock;  ///< 1 for teams, whose record position is the byte before the block
};

std::vector<RawRecord> readRecords(const std::string& path, const Framing& framing) {
  rt::ByteFile file(path, rt::ByteFile::Mode::Read);
  const std::uint16_t count = readRecordCount(file);
  std::vector<RawRecord> records(count);
  for (RawRecord& record : records) {
    for (int part = 0; part < framing.nameParts; ++part) {
      NamePart name;
      const std::uint8_t length = file.readU8();
      name.skipped = file.readU8();
      name.text.resize(length);
      file.read(std::span(reinterpret_cast<std::uint8_t*>(name.text.data()), length));
      record.names.push_back(std::move(name));
    }
    file.skip(-static_cast<std::int64_t>(framing.positionBeforeBlock));
    record.block.resize(framing.positionBeforeBlock + framing.blockLength);
    file.read(record.block);
  }
  file.close();
  return records;
}

// ---------------------------------------------------------------------------
// The fields a record is compared by

/// A field compared by its decoded value; a reference shows 0xFFFF as null.
struct ComparedField {
  std::string name;
  Field field;
  bool reference = false;
  int ratingLowBit = -1;  ///< for a position rating: the pair's low bit in @c field
};

std::vector<ComparedField> playerFields() {
  std::vector<ComparedField> out;
  for (const Field& field : player::fixedFields) {
    const bool ratingByte = std::any_of(player::positionRatingBytes.begin(), player::positionRatingBytes.end(),
                                        [&](const Field& f) { return f.offset == field.offset; });
    if (ratingByte) {
      // Each byte's ratings, then the bits of no rating through the byte itself.
      for (const auto& slot : player::positionRatingSlots) {
        const Field& byteField = player::positionRatingBytes[slot.byteIndex];
        if (byteField.offset == field.offset) out.push_back({std::string(slot.name), byteField, false, slot.lowBit});
      }
      continue;
    }
    const bool reference = field.offset == player::nationality.offset || field.offset == player::club.offset;
    out.push_back({std::string(field.name), field, reference});
  }
  for (std::size_t i = 0; i < player::skillCount; ++i) {
    const Field skill = player::skillField(i);
    out.push_back({std::string(skill.name), skill});
  }
  return out;
}

std::vector<ComparedField> teamFields(Release release) {
  std::vector<ComparedField> out;
  const Field manager = team::managerField(release);
  out.push_back({std::string(team::nationalTeamFlag.name), team::nationalTeamFlag});
  out.push_back({std::string(manager.name), manager, true});
  for (const Field& field : team::commonFields) out.push_back({std::string(field.name), field});
  const Field count = team::squadCountField(release);
  out.push_back({std::string(count.name), count});
  for (std::size_t i = 0; i < team::squadCapacity; ++i)
    out.push_back({"squad[" + std::to_string(i) + "]", team::squadEntryField(release, i), true});
  std::stable_sort(out.begin(), out.end(),
                   [](const ComparedField& a, const ComparedField& b) { return a.field.offset < b.field.offset; });
  return out;
}

std::vector<ComparedField> managerFields() {
  std::vector<ComparedField> out;
  for (const Field* field : {&manager::nationality, &manager::club, &manager::nationalTeam, &manager::yearsAsManager,
                             &manager::reputation, &manager::formation, &manager::style}) {
    const bool reference = field->encoding == Encoding::U16;
    out.push_back({std::string(field->name), *field, reference});
  }
  return out;
}

std::vector<ComparedField> generalFields() {
  std::vector<ComparedField> out;
  for (const Field& field : general::fields) out.push_back({std::string(field.name), field});
  return out;
}

std::string valueText(const ComparedField& compared, std::span<const std::uint8_t> record) {
  const std::int64_t value = getField(record, compared.field);
  if (compared.ratingLowBit >= 0)
    return std::to_string(player::decodeRating(static_cast<std::uint8_t>(value),
                                               static_cast<std::uint8_t>(compared.ratingLowBit)));
  if (compared.reference && value == team::none) return "null";
  return std::to_string(value);
}

// ---------------------------------------------------------------------------
// Comparing

class Differ {
public:
  explicit Differ(std::vector<SlotChange>& out) : out_(out) {}

  /// Fields first, then every other byte that differs, by offset.
  void compareBlocks(SlotFile file, std::uint32_t number, const std::vector<ComparedField>& fields,
                     std::span<const std::uint8_t> before, std::span<const std::uint8_t> after,
                     std::size_t firstComparedByte) {
    const std::size_t length = std::min(before.size(), after.size());
    std::vector<bool> reported(length, false);
    for (const ComparedField& compared : fields) {
      if (compared.field.end() > length) continue;
      for (std::uint32_t b = compared.field.offset; b < compared.field.end(); ++b) reported[b] = true;
      const std::string was = valueText(compared, before);
      const std::string is = valueText(compared, after);
      if (was != is) add(file, number, compared.name, was, is);
    }
    for (std::size_t b = firstComparedByte; b < length; ++b) {
      if (before[b] == after[b]) continue;
      if (reported[b] && !(isRatingByte(fields, b) && !ratingsExplain(fields, b, before, after))) continue;
      add(file, number, "byte" + std::to_string(b), std::to_string(before[b]), std::to_string(after[b]));
    }
  }

  void compareNames(SlotFile file, std::uint32_t number, const std::vector<std::string>& names,
                    const std::vector<NamePart>& before, const std::vector<NamePart>& after) {
    for (std::size_t i = 0; i < before.size(); ++i) {
      if (before[i].text != after[i].text) {
        SlotChange change{SlotChange::Type::Field, file, number, names[i], rt::decodeCp1252(before[i].text),
                          rt::decodeCp1252(after[i].text), true};
        out_.push_back(std::move(change));
      }
      if (before[i].skipped != after[i].skipped)
        add(file, number, names[i] + "SkippedByte", std::to_string(before[i].skipped),
            std::to_string(after[i].skipped));
    }
  }

  void addWhole(SlotChange::Type type, SlotFile file, std::uint32_t number, const std::vector<NamePart>& names) {
    std::string name;
    for (std::size_t i = 0; i < names.size() && i < 2; ++i) {
      if (file == SlotFile::Team && i > 0) break;
      if (!name.empty() && !names[i].text.empty()) name += ' ';
      name += rt::decodeCp1252(names[i].text);
    }
    SlotChange change{type, file, number, {}, {}, {}, true};
    (type == SlotChange::Type::Added ? change.after : change.before) = name;
    out_.push_back(std::move(change));
  }

private:
  static bool isRatingByte(const std::vector<ComparedField>& fields, std::size_t b) {
    return std::any_of(fields.begin(), fields.end(), [b](const ComparedField& compared) {
      return compared.ratingLowBit >= 0 && compared.field.offset == b;
    });
  }

  /// True when writing the ratings that changed, as `set` writes a single
  /// rating, turns byte @p b of @p before into that of @p after; otherwise the
  /// byte is reported as well (bits of no rating, a pair with both bits set).
  static bool ratingsExplain(const std::vector<ComparedField>& fields, std::size_t b,
                             std::span<const std::uint8_t> before, std::span<const std::uint8_t> after) {
    std::uint8_t byte = before[b];
    for (const ComparedField& compared : fields) {
      if (compared.ratingLowBit < 0 || compared.field.offset != b) continue;
      const auto lowBit = static_cast<std::uint8_t>(compared.ratingLowBit);
      const int was = player::decodeRating(before[b], lowBit);
      const int is = player::decodeRating(after[b], lowBit);
      if (was != is) byte = player::withRating(byte, lowBit, is);
    }
    return byte == after[b];
  }

  void add(SlotFile file, std::uint32_t number, std::string field, std::string before, std::string after) {
    out_.push_back({SlotChange::Type::Field, file, number, std::move(field), std::move(before), std::move(after), false});
  }

  std::vector<SlotChange>& out_;
};

void diffRecords(Differ& differ, SlotFile file, const std::string& beforePath, const std::string& afterPath,
                 const Framing& framing, const std::vector<std::string>& names,
                 const std::vector<ComparedField>& fields) {
  const std::vector<RawRecord> before = readRecords(beforePath, framing);
  const std::vector<RawRecord> after = readRecords(afterPath, framing);
  const std::size_t common = std::min(before.size(), after.size());
  for (std::size_t i = 0; i < common; ++i) {
    const auto number = static_cast<std::uint32_t>(i);
    differ.compareNames(file, number, names, before[i].names, after[i].names);
    differ.compareBlocks(file, number, fields, before[i].block, after[i].block, framing.positionBeforeBlock);
  }
  for (std::size_t i = common; i < after.size(); ++i)
    differ.addWhole(SlotChange::Type::Added, file, static_cast<std::uint32_t>(i), after[i].names);
  for (std::size_t i = common; i < before.size(); ++i)
    differ.addWhole(SlotChange::Type::Removed, file, static_cast<std::uint32_t>(i), before[i].names);
}

std::vector<std::uint8_t> wholeFile(const std::string& path) {
  rt::ByteFile file(path, rt::ByteFile::Mode::Read);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file.size()));
  file.read(bytes);
  file.close();
  return bytes;
}

}  // namespace

std::vector<SlotChange> diffSlots(const SavegameFiles& before, const SavegameFiles& after, Release release) {
  std::vector<SlotChange> out;
  Differ differ(out);
  diffRecords(differ, SlotFile::Player, before.playerDataPath, after.playerDataPath,
              {2, player::blockLength, 0}, {"firstName", "secondName"}, playerFields());
  diffRecords(differ, SlotFile::Team, before.teamDataPath, after.teamDataPath,
              {4, team::teamBlockLength(release), 1}, {"name", "namePart2", "namePart3", "namePart4"},
              teamFields(release));
  diffRecords(differ, SlotFile::Manager, before.managerDataPath, after.managerDataPath,
              {2, manager::blockLength(release), 0}, {"firstName", "secondName"}, managerFields());
  const std::vector<std::uint8_t> generalBefore = wholeFile(before.generalDataPath);
  const std::vector<std::uint8_t> generalAfter = wholeFile(after.generalDataPath);
  differ.compareBlocks(SlotFile::General, 0, generalFields(), generalBefore, generalAfter, 0);
  if (generalBefore.size() != generalAfter.size())
    out.push_back({SlotChange::Type::Field, SlotFile::General, 0, "length", std::to_string(generalBefore.size()),
                   std::to_string(generalAfter.size()), false});
  return out;
}

}  // namespace fb
