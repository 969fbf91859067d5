/*
 * Reads a record's fixed block as raw bytes and later compares those bytes with the file to detect
 * a change. The three public readers differ in where the block starts and how long it is, and
 * share one helper. changedSinceLoad decides whether a comparison applies and leaves it to
 * stillHolds, which reads the file afresh.
 */
#include "editors/LoadedBlock.h"

#include "runtime/ByteFile.h"
#include "savegame/ManagerLayout.h"
#include "savegame/PlayerLayout.h"
#include "savegame/TeamLayout.h"

namespace fb {

namespace {

LoadedBlock readBlock(const std::string& dataPath, std::uint16_t recordNumber, std::uint64_t offset,
                      std::uint32_t length) {
  LoadedBlock block{recordNumber, offset, std::vector<std::uint8_t>(length)};
  rt::ByteFile file(dataPath, rt::ByteFile::Mode::Read);
  file.seek(offset);
  file.read(block.bytes);
  file.close();
  return block;
}

}  // namespace

LoadedBlock readPlayerBlock(const std::string& playerDataPath, std::uint16_t recordNumber, std::uint32_t position) {
  return readBlock(playerDataPath, recordNumber, position, player::blockLength);
}

LoadedBlock readTeamBlock(const std::string& teamDataPath, Release release, std::uint16_t recordNumber,
                          std::uint32_t position) {
  // Widened to 64 bits before the addition, so position 4294967295 gives 4294967296 rather than
  // wrapping to 0.
  return readBlock(teamDataPath, recordNumber, std::uint64_t{position} + 1, team::teamBlockLength(release));
}

LoadedBlock readManagerBlock(const std::string& managerDataPath, Release release, std::uint16_t recordNumber,
                             std::uint32_t position) {
  return readBlock(managerDataPath, recordNumber, position, manager::blockLength(release));
}

bool stillHolds(const std::string& dataPath, const LoadedBlock& loaded) {
  rt::ByteFile file(dataPath, rt::ByteFile::Mode::Read);
  // Checked before reading, so a shortened file counts as changed instead of failing the read: 39
  // bytes at offset 1000 need a size of at least 1039.
  if (file.size() < loaded.offset + loaded.bytes.size()) return false;
  std::vector<std::uint8_t> now(loaded.bytes.size());
  file.seek(loaded.offset);
  file.read(now);
  file.close();
  return now == loaded.bytes;
}

bool changedSinceLoad(const std::string& dataPath, const std::optional<LoadedBlock>& loaded,
                      std::uint16_t recordNumber) {
  // The tests run left to right, so the file is opened only when the loaded block belongs to this
  // record.
  return loaded && loaded->recordNumber == recordNumber && !stillHolds(dataPath, *loaded);
}

std::string overwriteQuestion(std::string_view record) {
  return "This " + std::string(record) +
         " has been changed by another program since it was loaded. Save over that change?";
}

}  // namespace fb
