/*
 * Turns a team's record position and a release into reads and writes of single squad fields, with
 * the release-dependent offsets taken from the team layout; reading a whole squad is built from
 * the single-field reads.
 */
#include "savegame/TeamFile.h"

#include "savegame/RecordField.h"
#include "savegame/TeamLayout.h"

namespace fb {

std::uint8_t readSquadCount(rt::ByteFile& file, std::uint32_t recordPosition, Release release) {
  // The field is one byte wide, so the narrowing loses nothing.
  return static_cast<std::uint8_t>(readField(file, recordPosition, team::squadCountField(release)));
}

std::uint16_t readSquadEntry(rt::ByteFile& file, std::uint32_t recordPosition, Release release, std::size_t i) {
  // Entries are two bytes each: in "v2.00" entry 2 lies at P + 169 + 2 * 2 = P + 173.
  return static_cast<std::uint16_t>(readField(file, recordPosition, team::squadEntryField(release, i)));
}

std::vector<std::uint16_t> readSquad(rt::ByteFile& file, std::uint32_t recordPosition, Release release) {
  // The count sits behind the entries in the record, so it is fetched first to bound the loop;
  // zero gives an empty squad.
  const std::uint8_t count = readSquadCount(file, recordPosition, release);
  std::vector<std::uint16_t> squad;
  squad.reserve(count);
  for (std::size_t i = 0; i < count; ++i) squad.push_back(readSquadEntry(file, recordPosition, release, i));
  return squad;
}

std::vector<std::uint16_t> readSquad(const std::string& teamDataPath, std::uint32_t recordPosition, Release release) {
  rt::ByteFile file(teamDataPath, rt::ByteFile::Mode::Read);
  auto squad = readSquad(file, recordPosition, release);
  file.close();
  return squad;
}

void writeSquadEntry(rt::ByteFile& file, std::uint32_t recordPosition, Release release, std::size_t i,
                     std::uint16_t playerNumber) {
  writeField(file, recordPosition, team::squadEntryField(release, i), playerNumber);
}

}  // namespace fb
