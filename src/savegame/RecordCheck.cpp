#include "savegame/RecordCheck.h"

#include "runtime/ByteFile.h"
#include "runtime/Cp1252.h"
#include "runtime/IoError.h"
#include "savegame/IndexFiles.h"
#include "savegame/ManagerLayout.h"
#include "savegame/PlayerLayout.h"
#include "savegame/RecordWalk.h"
#include "savegame/TeamLayout.h"
#include "savegame/WriteRefused.h"

#include <algorithm>
#include <span>

namespace fb {

namespace {

/// The list name an index build makes of name parts, cut to 30 characters.
class NameBuilder {
public:
  void append(std::span<const std::uint8_t> text, bool upper) {
    for (const std::uint8_t c : text) append(upper ? rt::upperAscii(static_cast<char>(c)) : static_cast<char>(c));
  }
  void append(char c) {
    if (name_.size() < indexNameLength) name_ += c;
  }
  bool empty() const { return name_.empty(); }
  const std::string& name() const { return name_; }

private:
  std::string name_;
};

[[noreturn]] void changed() { throw WriteRefused(savegameChangedMessage); }

/// The data file's record count, and k checked against it.
rt::ByteFile openRecord(const std::string& dataPath, std::uint32_t k) {
  rt::ByteFile data(dataPath, rt::ByteFile::Mode::Read);
  if (k >= readRecordCount(data)) changed();
  return data;
}

/// Throws "Read beyond end of file" unless @p blockEnd is inside the file.
void requireInside(rt::ByteFile& data, std::uint64_t blockEnd) {
  if (blockEnd > data.size()) throw rt::IoError(rt::io_code::readBeyondEnd, data.path(), data.size());
}

/// The two-name-part records (players, managers): walks from @p start and
/// checks the name and the indexed position.
void checkTwoPartRecord(rt::ByteFile& data, std::uint64_t start, std::uint32_t indexedPosition,
                        const std::string& indexedName, std::uint32_t blockLength, bool isPlayer) {
  data.seek(start);
  NameBuilder name;
  name.append(viewNamePart(data), isPlayer);
  if (!isPlayer || !name.empty()) name.append(' ');
  name.append(viewNamePart(data), isPlayer);
  if (data.position() != indexedPosition || name.name() != indexedName) changed();
  requireInside(data, static_cast<std::uint64_t>(indexedPosition) + blockLength);
}

}  // namespace

std::uint32_t checkedPlayerPosition(const std::string& playerIndexPath, const std::string& playerDataPath,
                                    std::uint32_t k) {
  const PlayerIndexRecord record = readPlayerIndexRecord(playerIndexPath, k);
  rt::ByteFile data = openRecord(playerDataPath, k);
  const std::uint64_t start =
      k == 0 ? 2 : static_cast<std::uint64_t>(readPlayerIndexRecord(playerIndexPath, k - 1).recordPosition) +
                       player::blockLength;
  checkTwoPartRecord(data, start, record.recordPosition, record.name, player::blockLength, true);
  data.close();
  return record.recordPosition;
}

std::uint32_t checkedManagerPosition(const std::string& managerIndexPath, const std::string& managerDataPath,
                                     Release release, std::uint32_t k) {
  const std::uint32_t blockLength = manager::blockLength(release);
  const ManagerIndexRecord record = readManagerIndexRecord(managerIndexPath, k);
  rt::ByteFile data = openRecord(managerDataPath, k);
  const std::uint64_t start =
      k == 0 ? 2 : static_cast<std::uint64_t>(readManagerIndexRecord(managerIndexPath, k - 1).recordPosition) +
                       blockLength;
  checkTwoPartRecord(data, start, record.recordPosition, record.name, blockLength, false);
  data.close();
  return record.recordPosition;
}

std::uint32_t checkedTeamPosition(const std::string& teamIndexPath, const std::string& teamDataPath, Release release,
                                  std::uint32_t k) {
  const std::uint32_t blockLength = team::teamBlockLength(release);
  const TeamIndexRecord record = readTeamIndexRecord(teamIndexPath, k);
  rt::ByteFile data = openRecord(teamDataPath, k);
  const std::uint64_t start =
      k == 0 ? 2 : static_cast<std::uint64_t>(readTeamIndexRecord(teamIndexPath, k - 1).recordPosition) + 1 +
                       blockLength;
  if (record.recordStart != start) changed();
  data.seek(start);
  NameBuilder name;
  name.append(viewNamePart(data), false);
  skipNamePart(data);
  skipNamePart(data);
  skipNamePart(data);
  // P is the last byte before the fixed block.
  if (data.position() != static_cast<std::uint64_t>(record.recordPosition) + 1 || name.name() != record.name)
    changed();
  requireInside(data, static_cast<std::uint64_t>(record.recordPosition) + 1 + blockLength);
  data.close();
  return record.recordPosition;
}

}  // namespace fb
