#include "utilities/PlayerAdd.h"

#include "runtime/ByteFile.h"
#include "runtime/Cp1252.h"
#include "runtime/IoError.h"
#include "savegame/GeneralDataLayout.h"
#include "savegame/IndexFiles.h"
#include "savegame/RecordCheck.h"
#include "savegame/RecordField.h"
#include "savegame/RecordWalk.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace fb {

namespace {

constexpr std::uint16_t maxRecordCount = std::numeric_limits<std::uint16_t>::max();

/// The number of bytes of the UTF-8 sequence that starts with @p lead.
std::size_t utf8SequenceLength(unsigned char lead) {
  return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

void appendNamePart(std::vector<std::uint8_t>& out, const std::string& text) {
  out.push_back(static_cast<std::uint8_t>(text.size()));
  out.push_back(0);  // the byte readers skip
  out.insert(out.end(), text.begin(), text.end());
}

GameDate readGameDate(const std::string& generalDataPath) {
  rt::ByteFile file(generalDataPath, rt::ByteFile::Mode::Read);
  const GameDate date{static_cast<int>(readField(file, 0, general::day)),
                      static_cast<int>(readField(file, 0, general::month)),
                      static_cast<int>(readField(file, 0, general::year))};
  file.close();
  return date;
}

std::array<std::uint8_t, 2> countBytes(std::uint16_t count) {
  return {static_cast<std::uint8_t>(count & 0xFF), static_cast<std::uint8_t>(count >> 8)};
}

}  // namespace

PlayerBlock addedPlayerBlock(std::span<const std::uint8_t, player::blockLength> templateBlock, const GameDate& date) {
  PlayerBlock block;
  std::copy(templateBlock.begin(), templateBlock.end(), block.begin());
  // The fields every added player gets with the same value.
  for (const SchemaField& field : player::schemaFields) {
    if (field.added) putField(block, field.field(), *field.added);
  }
  putField(block, player::birthDay, date.day);
  putField(block, player::birthMonth, date.month);
  // A game year before 1916 has no year byte 16 years back; the byte is cut.
  putField(block, player::birthYear, date.year - addedPlayerAge);
  return block;
}

std::string gameNameBytes(std::string_view utf8, std::string_view whichName) {
  if (auto bytes = rt::encodeCp1252(utf8)) {
    if (bytes->size() > maxNamePartLength) bytes->resize(maxNamePartLength);
    return *bytes;
  }
  // Name the first character without a byte, so the user knows what to change.
  std::string_view culprit = utf8;
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t length = std::min(utf8SequenceLength(static_cast<unsigned char>(utf8[i])), utf8.size() - i);
    if (!rt::encodeCp1252(utf8.substr(i, length))) {
      culprit = utf8.substr(i, length);
      break;
    }
    i += length;
  }
  throw PlayerAddRefused("The " + std::string(whichName) + " holds \"" + std::string(culprit) +
                         "\", a character the game's files cannot store. No player was added.");
}

std::uint16_t addPlayer(const PlayerAddFiles& files, std::string_view firstName, std::string_view secondName) {
  const std::string first = gameNameBytes(firstName, "first name");
  const std::string second = gameNameBytes(secondName, "second name");
  const GameDate date = readGameDate(files.generalDataPath);
  const std::uint32_t templatePosition = checkedPlayerPosition(files.playerIndexPath, files.playerDataPath, 0);

  rt::ByteFile file(files.playerDataPath, rt::ByteFile::Mode::ReadWrite);
  const std::uint16_t count = readRecordCount(file);
  if (count == maxRecordCount) {
    throw PlayerAddRefused(
        "The player file already holds 65535 players, as many as its count can hold. "
        "No player was added.");
  }
  PlayerBlock templateBlock;
  file.seek(templatePosition);
  file.read(templateBlock);

  std::vector<std::uint8_t> record;
  appendNamePart(record, first);
  appendNamePart(record, second);
  const PlayerBlock block = addedPlayerBlock(templateBlock, date);
  record.insert(record.end(), block.begin(), block.end());

  // A count must never promise a record that is not there: append first,
  // raise the count second, and undo both if either fails.
  const std::uint64_t oldLength = file.size();
  file.allowGrowth();  // the one write that may make a game file longer
  bool countTouched = false;
  try {
    file.seek(oldLength);
    file.write(record);
    countTouched = true;
    file.seek(0);
    file.write(countBytes(static_cast<std::uint16_t>(count + 1)));
  } catch (const rt::IoError&) {
    try {
      if (countTouched) {
        file.seek(0);
        file.write(countBytes(count));
      }
      file.truncate(oldLength);
    } catch (const rt::IoError&) {
      // The first failure is the one to report.
    }
    throw;
  }
  file.close();
  return count;
}

}  // namespace fb
