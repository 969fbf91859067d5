#include "savegame/RecordCheck.h"

#include "runtime/Cp1252.h"
#include "runtime/IoError.h"
#include "savegame/ManagerLayout.h"
#include "savegame/PlayerLayout.h"
#include "savegame/ReadRefused.h"
#include "savegame/RecordWalk.h"
#include "savegame/TeamLayout.h"
#include "savegame/WriteRefused.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <string_view>

namespace fb {

namespace {

/// The list name an index build makes of name parts, cut to 30 characters.
/// Kept in place and copied in whole words: export checks 65,535 names.
class NameBuilder {
public:
  /// Appends @p text, a view from a ByteFile (ByteFile::viewSlack bytes past
  /// its end may be read), upper-cased a to z when asked.
  void append(std::span<const std::uint8_t> text, bool upper) {
    static_assert(indexNameLength <= copyLength && copyLength <= rt::ByteFile::viewSlack);
    std::uint8_t* to = text_.data() + size_;
    if (upper) {
      rt::upperAscii16(to, text.data());
      rt::upperAscii16(to + 16, text.data() + 16);
    } else {
      std::memcpy(to, text.data(), copyLength);
    }
    size_ += std::min(text.size(), indexNameLength - size_);
  }
  void append(char c) {
    if (size_ < indexNameLength) text_[size_++] = static_cast<std::uint8_t>(c);
  }
  bool empty() const { return size_ == 0; }
  std::string_view name() const { return {reinterpret_cast<const char*>(text_.data()), size_}; }

private:
  static constexpr std::size_t copyLength = 32;
  std::array<std::uint8_t, indexNameLength + copyLength> text_{};
  std::size_t size_ = 0;
};

[[noreturn]] void changed(Guarding guarding) {
  if (guarding == Guarding::Read) throw ReadRefused(savegameChangedReadMessage);
  throw WriteRefused(savegameChangedMessage);
}

/// From a record position to the first byte of the next record.
std::uint32_t recordSpan(IndexKind kind, Release release) {
  switch (kind) {
    case IndexKind::Player: return player::blockLength;
    case IndexKind::Manager: return manager::blockLength(release);
    case IndexKind::Team: return 1 + team::teamBlockLength(release);  // P is the byte before the block
  }
  return 0;
}

/// Whether the name parts of the record starting at @p start build
/// @p indexedName and end where @p indexedPosition says: at it for players
/// and managers, one byte past it (the block's first byte) for teams.
bool namesMatch(rt::ByteFile& data, IndexKind kind, std::uint64_t start, std::uint32_t indexedPosition,
                std::string_view indexedName) {
  data.seek(start);
  NameBuilder name;
  std::uint64_t blockStart = indexedPosition;
  switch (kind) {
    case IndexKind::Player:
      name.append(viewNamePart(data), true);
      if (!name.empty()) name.append(' ');
      name.append(viewNamePart(data), true);
      break;
    case IndexKind::Manager:
      name.append(viewNamePart(data), false);
      name.append(' ');
      name.append(viewNamePart(data), false);
      break;
    case IndexKind::Team:
      name.append(viewNamePart(data), false);
      skipNamePart(data);
      skipNamePart(data);
      skipNamePart(data);
      blockStart += 1;
      break;
  }
  return data.position() == blockStart && name.name() == indexedName;
}

/// Throws "Read beyond end of file" unless @p recordEnd is inside the file.
void requireInside(rt::ByteFile& data, std::uint64_t dataSize, std::uint64_t recordEnd) {
  if (recordEnd > dataSize) throw rt::IoError(rt::io_code::readBeyondEnd, data.path(), dataSize);
}

/// The check of record @p k alone, whose name parts start at @p start.
std::uint32_t checkOne(const std::string& dataPath, IndexKind kind, Release release, std::uint32_t k,
                       std::uint64_t start, const IndexedRecord& indexed, Guarding guarding) {
  rt::ByteFile data(dataPath, rt::ByteFile::Mode::Read);
  if (k >= readRecordCount(data)) changed(guarding);
  if (!namesMatch(data, kind, start, indexed.recordPosition, indexed.name)) changed(guarding);
  requireInside(data, data.size(), std::uint64_t{indexed.recordPosition} + recordSpan(kind, release));
  data.close();
  return indexed.recordPosition;
}

}  // namespace

std::uint32_t checkedPlayerPosition(const std::string& playerIndexPath, const std::string& playerDataPath,
                                    std::uint32_t k, Guarding guarding) {
  const PlayerIndexRecord record = readPlayerIndexRecord(playerIndexPath, k);
  const std::uint64_t start =
      k == 0 ? 2 : std::uint64_t{readPlayerIndexRecord(playerIndexPath, k - 1).recordPosition} + player::blockLength;
  return checkOne(playerDataPath, IndexKind::Player, Release::v200, k, start, {record.name, record.recordPosition},
                  guarding);
}

std::uint32_t checkedManagerPosition(const std::string& managerIndexPath, const std::string& managerDataPath,
                                     Release release, std::uint32_t k, Guarding guarding) {
  const ManagerIndexRecord record = readManagerIndexRecord(managerIndexPath, k);
  const std::uint64_t start = k == 0 ? 2
                                     : std::uint64_t{readManagerIndexRecord(managerIndexPath, k - 1).recordPosition} +
                                           recordSpan(IndexKind::Manager, release);
  return checkOne(managerDataPath, IndexKind::Manager, release, k, start, {record.name, record.recordPosition},
                  guarding);
}

std::uint32_t checkedTeamPosition(const std::string& teamIndexPath, const std::string& teamDataPath, Release release,
                                  std::uint32_t k, Guarding guarding) {
  const TeamIndexRecord record = readTeamIndexRecord(teamIndexPath, k);
  const std::uint64_t start = k == 0 ? 2
                                     : std::uint64_t{readTeamIndexRecord(teamIndexPath, k - 1).recordPosition} +
                                           recordSpan(IndexKind::Team, release);
  if (record.recordStart != start) changed(guarding);
  return checkOne(teamDataPath, IndexKind::Team, release, k, start, {record.name, record.recordPosition}, guarding);
}

RecordSequenceCheck::RecordSequenceCheck(rt::ByteFile& data, IndexKind kind, Release release, Guarding guarding)
    : data_(data), kind_(kind), guarding_(guarding), recordSpan_(recordSpan(kind, release)), dataSize_(data.size()) {}

void RecordSequenceCheck::check(const IndexedRecord& indexed) {
  if (!namesMatch(data_, kind_, next_, indexed.recordPosition, indexed.name)) changed(guarding_);
  next_ = std::uint64_t{indexed.recordPosition} + recordSpan_;
  requireInside(data_, dataSize_, next_);
}

void RecordSequenceCheck::checkAfter(std::optional<std::uint32_t> positionBefore, const IndexedRecord& indexed) {
  next_ = positionBefore ? std::uint64_t{*positionBefore} + recordSpan_ : 2;
  check(indexed);
}

}  // namespace fb
