/*
 * Copies a player's fields between the data file and PlayerEditValues, driven by the player
 * schema. Loading and saving hand each shown field to loadField or saveField, which treat packed
 * ratings and the skills array apart from plain fields. Loading takes the nationality first and
 * the rest in file order, while saving follows the fields' save steps. The record position comes
 * from the caller and is used as given.
 */
#include "editors/PlayerEdit.h"

#include "runtime/ByteFile.h"
#include "savegame/IndexFiles.h"
#include "savegame/RecordField.h"

#include <algorithm>
#include <stdexcept>

namespace fb {
namespace {

using rt::ByteFile;

void loadField(ByteFile& file, std::uint32_t at, const SchemaField& field, PlayerEditValues& v) {
  switch (field.kind) {
    case FieldKind::RatingPairs:
      for (std::uint8_t b = 0; b < field.count; ++b) {
        const auto byte = static_cast<std::uint8_t>(readField(file, at, field.element(Release::v200, b)));
        // Every slot is tried for each byte, so the ratings may be listed in any order; a byte
        // fills each rating whose slot names it.
        for (std::size_t i = 0; i < player::positionRatingCount; ++i) {
          const auto& slot = player::positionRatingSlots[i];
          if (slot.byteIndex == b) v.ratings[i] = player::decodeRating(byte, slot.lowBit);
        }
      }
      return;
    case FieldKind::Skills:
      for (std::size_t i = 0; i < field.count; ++i)
        v.skills[i] = static_cast<int>(readField(file, at, field.element(Release::v200, i)));
      return;
    default: v[field.field()] = readField(file, at, field.field()); return;
  }
}

/// Writes the nearest value the field can hold, never its cut low bits.
void writeBounded(ByteFile& file, std::uint32_t position, const Field& field, std::int64_t value) {
  // In a one-byte unsigned field, 300 is stored as 255, where its low byte alone would be 44.
  writeField(file, position, field, clampToField(field, value));
}

void saveField(ByteFile& file, std::uint32_t at, const SchemaField& field, const PlayerEditValues& v) {
  switch (field.kind) {
    case FieldKind::RatingPairs: {
      // The last byte keeps the bits no rating uses.
      const Field last = field.element(Release::v200, field.count - 1u);
      // Read before the loop, which overwrites this byte. With a count of three, the kept bits are
      // merged only at b = 2; the other two bytes are built from the ratings alone.
      const auto lastByteKept =
          static_cast<std::uint8_t>(readField(file, at, last) & player::unusedRatingBitsOfLastByte);
      for (std::uint8_t b = 0; b < field.count; ++b)
        writeField(file, at, field.element(Release::v200, b),
                   player::ratingBits(v.ratings, b) | (b + 1u == field.count ? lastByteKept : 0));
      return;
    }
    case FieldKind::Skills:
      for (std::size_t i = 0; i < field.count; ++i)
        writeBounded(file, at, field.element(Release::v200, i), v.skills[i]);
      return;
    default:
      // An empty value writes nothing, so the bytes in the file stay as they are.
      if (const auto& value = v[field.field()]) {
        // A team number is written as chosen; every other value bounded.
        if (isReference(field.kind)) {
          writeField(file, at, field.field(), *value);
        } else {
          writeBounded(file, at, field.field(), *value);
        }
      }
      return;
  }
}

}  // namespace

// Searches the shown fields by their v200 offset; the field's place in the schema is its slot in
// the value array. A hidden field or an unknown offset throws instead of yielding a slot.
std::size_t PlayerEditValues::indexOf(const Field& field) {
  for (std::size_t i = 0; i < player::schemaFields.size(); ++i) {
    if (player::schemaFields[i].offset.v200 == field.offset && editorShows(player::schemaFields[i])) return i;
  }
  throw std::logic_error("the player editor shows no field at offset " + std::to_string(field.offset));
}

PlayerEditValues loadPlayer(const std::string& playerDataPath, const std::string& teamIndexPath,
                            std::uint32_t recordPosition) {
  ByteFile file(playerDataPath, ByteFile::Mode::Read);
  const std::uint32_t at = recordPosition;
  PlayerEditValues v;

  // First the national team, by its name in the team index: a number past
  // the index's end fails before anything else is read.
  const auto team = static_cast<std::uint16_t>(readField(file, at, player::nationality));
  v.nationalityName = readTeamIndexRecord(teamIndexPath, team).name;
  v[player::nationality] = team;

  // Then every other field the editor shows, in file order.
  for (const SchemaField& field : player::schemaFields) {
    if (editorShows(field) && field.offset.v200 != player::nationality.offset) loadField(file, at, field, v);
  }
  file.close();
  return v;
}

void savePlayer(const std::string& playerDataPath, std::uint32_t recordPosition, const PlayerEditValues& v) {
  ByteFile file(playerDataPath, ByteFile::Mode::ReadWrite);
  std::uint8_t lastStep = 0;
  for (const SchemaField& field : player::schemaFields) lastStep = std::max(lastStep, field.saveStep);
  // One pass per step, starting at 1, so a field with step 0 is not written. With steps 2, 0 and 1
  // in file order, the third field is written first, then the first. Fields sharing a step keep
  // file order.
  for (std::uint8_t step = 1; step <= lastStep; ++step) {
    for (const SchemaField& field : player::schemaFields) {
      if (field.saveStep == step && editorShows(field)) saveField(file, recordPosition, field, v);
    }
  }
  file.close();
}

}  // namespace fb
