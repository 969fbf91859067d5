#include "savegame/IndexFiles.h"

#include "runtime/ByteFile.h"
#include "runtime/Cp1252.h"
#include "runtime/IoError.h"
#include "runtime/FileReplacement.h"
#include "runtime/Utf8Path.h"
#include "savegame/ManagerLayout.h"
#include "savegame/PlayerLayout.h"
#include "savegame/RecordWalk.h"
#include "savegame/TeamLayout.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <optional>
#include <span>

namespace fb {

namespace {

using rt::ByteFile;

// ---------------------------------------------------------------------------
// Little-endian fields of an index record, assembled byte by byte

/// Puts @p value into @p field of @p record, least significant byte first.
void put(std::uint8_t* record, const IndexField& field, std::uint32_t value) {
  for (std::uint8_t i = 0; i < field.width; ++i) record[field.offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t get(const std::uint8_t* record, const IndexField& field) {
  std::uint32_t value = 0;
  for (std::uint8_t i = 0; i < field.width; ++i)
    value |= static_cast<std::uint32_t>(record[field.offset + i]) << (8 * i);
  return value;
}

/// The list name at the front of every index record. A length byte above 30
/// cannot come from a build; it is cut to the field.
std::string_view nameView(const std::uint8_t* record) {
  static_assert(player_index::name.offset == 0 && team_index::name.offset == 0 && manager_index::name.offset == 0);
  const std::size_t length = std::min<std::size_t>(record[0], indexNameLength);
  return std::string_view(reinterpret_cast<const char*>(record + 1), length);
}

std::string getName(const std::uint8_t* record) { return std::string(nameView(record)); }

// ---------------------------------------------------------------------------
// Reading the data files

/// The name part copy of the builds: a whole number of words, cut to the
/// part's length afterwards, so no branch on each name's length.
constexpr std::size_t copyLength = ByteFile::viewSlack;

/// copyLength bytes from @p from to @p to, a..z upper-cased.
void copyUpperAscii(std::uint8_t* to, const std::uint8_t* from) {
  static_assert(copyLength % 16 == 0);
  for (std::size_t k = 0; k < copyLength; k += 16) rt::upperAscii16(to + k, from + k);
}

/// The name field of an index record (length byte, then up to 30 characters,
/// zeros after them), built in place as name parts are read; finish() cuts it.
/// A character that would make the name longer than 30 is dropped, so the
/// field holds the first 30 characters of the full text. The copies write up
/// to copyLength bytes past the field: the builders write the fields after
/// it once the name is finished, and leave room past the record.
class ListName {
public:
  enum class LetterCase { AsStored, UpperAscii };

  /// @p field: the record's name field.
  ListName(std::uint8_t* field, LetterCase letterCase) : field_(field), upper_(letterCase == LetterCase::UpperAscii) {}

  void append(char c) {
    if (length_ < indexNameLength) text()[length_++] = static_cast<std::uint8_t>(c);
  }

  /// Reads a name part and appends its text, upper-cased when asked. The
  /// view's slack lets the copy read whole words past the part's end.
  void appendNamePart(ByteFile& in) { appendText(viewNamePart(in)); }

  /// Appends @p text, which may be read copyLength bytes from its start.
  void appendText(std::span<const std::uint8_t> text) {
    static_assert(indexNameLength <= copyLength);
    if (upper_) {
      copyUpperAscii(this->text() + length_, text.data());
    } else {
      std::memcpy(this->text() + length_, text.data(), copyLength);
    }
    length_ += std::min(text.size(), indexNameLength - length_);
  }

  bool empty() const { return length_ == 0; }

  /// Writes the length byte and zeros after the text.
  void finish() {
    std::memset(text() + length_, 0, copyLength);
    field_[0] = static_cast<std::uint8_t>(length_);
  }

private:
  std::uint8_t* text() { return field_ + 1; }

  std::uint8_t* field_;
  std::size_t length_ = 0;
  bool upper_;
};

/// The room a record's build may write past the record (see ListName).
constexpr std::size_t recordSlack = 1 + indexNameLength + copyLength;

std::uint32_t position32(const ByteFile& in) { return static_cast<std::uint32_t>(in.position()); }

/// The common frame of the three builders: open the data file for reading and
/// read the record count, then walk every record under the progress rule,
/// @p walkOne filling one zeroed index record per data record where it is
/// handed on from. The new index replaces the index file whole
/// (rt::FileReplacement), so a reader, or an open of another slot at the same
/// moment, sees one whole index, never a mix; an index file that holds it
/// already is left as it is, so opening a slot again whose names have not
/// moved writes nothing. When the walk fails (a data file shorter than its
/// count says), the records built so far become the index before the error
/// goes on; when writing the index fails, the old one stays.
template <std::size_t RecordSize, typename WalkOne>
void buildIndex(const std::string& dataPath, const std::string& indexPath, Progress& progress, WalkOne walkOne) {
  ByteFile data(dataPath, ByteFile::Mode::Read);
  const std::uint16_t count = readRecordCount(data);
  ProgressTicker ticker(progress, count);
  rt::FileReplacement index(indexPath);  // a file that cannot be written fails before the walk
  // Records are handed on in pieces of about 64 KiB.
  constexpr std::size_t pieceLength = (64 * 1024 / RecordSize) * RecordSize;
  const auto piece = std::make_unique_for_overwrite<std::uint8_t[]>(pieceLength + recordSlack);
  std::size_t used = 0;
  for (std::uint32_t i = 1; i <= count; ++i) {
    ticker.beforeNextRecord();
    if (used == pieceLength) {
      index.append({piece.get(), used});
      used = 0;
    }
    std::uint8_t* record = piece.get() + used;
    std::memset(record, 0, RecordSize);
    try {
      walkOne(data, i, record);
    } catch (const rt::IoError&) {
      // A record reaches the index only when its walk has succeeded.
      try {
        index.append({piece.get(), used});
        index.commit();
      } catch (const rt::IoError&) {
        // The walk's error is the one to report; the old index stays.
      }
      throw;
    }
    used += RecordSize;
  }
  index.append({piece.get(), used});
  index.commit();
  data.close();
}

}  // namespace

// ---------------------------------------------------------------------------
// Builders

void buildPlayerIndex(const std::string& dataPath, const std::string& indexPath, Progress& progress) {
  buildIndex<playerIndexRecordSize>(dataPath, indexPath, progress,
                                    [](ByteFile& data, std::uint32_t i, std::uint8_t* record) {
                                      ListName name(record, ListName::LetterCase::UpperAscii);
                                      // Where the read-ahead holds both name parts at their longest,
                                      // they are taken apart in place.
                                      const std::span<const std::uint8_t> ahead = data.buffered();
                                      if (ahead.size() >= 2 * (2 + maxNamePartLength)) {
                                        const std::size_t firstLength = ahead[0];
                                        name.appendText(ahead.subspan(2, firstLength));
                                        if (!name.empty()) name.append(' ');
                                        const std::size_t secondLength = ahead[2 + firstLength];
                                        name.appendText(ahead.subspan(4 + firstLength, secondLength));
                                        data.skip(static_cast<std::int64_t>(4 + firstLength + secondLength));
                                      } else {
                                        name.appendNamePart(data);
                                        if (!name.empty()) name.append(' ');
                                        name.appendNamePart(data);
                                      }
                                      name.finish();
                                      const std::uint32_t recordPosition = position32(data);
                                      put(record, player_index::sequenceNumber, i);
                                      put(record, player_index::recordPosition, recordPosition);
                                      data.seek(static_cast<std::uint64_t>(recordPosition) + player::blockLength);
                                    });
}

void buildManagerIndex(const std::string& dataPath, const std::string& indexPath, Release release, Progress& progress) {
  const std::uint32_t blockLength = manager::blockLength(release);
  buildIndex<managerIndexRecordSize>(dataPath, indexPath, progress,
                                     [blockLength](ByteFile& data, std::uint32_t, std::uint8_t* record) {
                                       ListName name(record, ListName::LetterCase::AsStored);
                                       name.appendNamePart(data);
                                       name.append(' ');
                                       name.appendNamePart(data);
                                       name.finish();
                                       const std::uint32_t recordPosition = position32(data);
                                       put(record, manager_index::recordPosition, recordPosition);
                                       data.seek(static_cast<std::uint64_t>(recordPosition) + blockLength);
                                     });
}

namespace {

/// Walks one team record from the position, filling its zeroed index record.
void walkTeamRecord(ByteFile& data, std::uint32_t blockLength, std::uint8_t* record) {
  const std::uint32_t recordStart = position32(data);
  ListName name(record, ListName::LetterCase::AsStored);
  name.appendNamePart(data);
  name.finish();
  skipNamePart(data);
  skipNamePart(data);
  // The record position is the last byte of the fourth name part,
  // its skipped byte when the part is empty.
  const std::uint64_t fourthLengthAt = data.position();
  const std::uint8_t fourthLength = data.readU8();
  const auto recordPosition = static_cast<std::uint32_t>(fourthLengthAt + 1 + fourthLength);
  data.seek(static_cast<std::uint64_t>(recordPosition) + team::nationalTeamFlagOffset);
  const std::uint8_t nationFlag = data.readU8();
  put(record, team_index::recordStart, recordStart);
  put(record, team_index::recordPosition, recordPosition);
  put(record, team_index::nationFlag, nationFlag);
  data.seek(static_cast<std::uint64_t>(recordPosition) + 1 + blockLength);
}

struct FileStamp {
  std::uint64_t size;
  std::filesystem::file_time_type changed;
};

std::optional<FileStamp> fileStamp(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path fsPath = rt::toFsPath(rt::matchFileNameCase(path));
  const auto size = std::filesystem::file_size(fsPath, ec);
  if (ec) return std::nullopt;
  const auto changed = std::filesystem::last_write_time(fsPath, ec);
  if (ec) return std::nullopt;
  return FileStamp{size, changed};
}

}  // namespace

void buildTeamIndex(const std::string& dataPath, const std::string& indexPath, Release release, Progress& progress) {
  const std::uint32_t blockLength = team::teamBlockLength(release);
  buildIndex<teamIndexRecordSize>(dataPath, indexPath, progress,
                                  [blockLength](ByteFile& data, std::uint32_t, std::uint8_t* record) {
                                    walkTeamRecord(data, blockLength, record);
                                  });
}

bool teamFileFits(const std::string& dataPath, Release release, std::optional<CheckedTeamIndex>* kept) {
  try {
    // Taken before the walk: a change while it runs makes the kept index stale.
    const std::optional<FileStamp> stamp = fileStamp(dataPath);
    ByteFile data(dataPath, ByteFile::Mode::Read);
    const std::uint16_t count = readRecordCount(data);
    const std::uint64_t length = data.size();
    const std::uint32_t blockLength = team::teamBlockLength(release);
    // The shortest a record can be: four empty name parts and the block. A
    // walk whose records left cannot fit into the bytes left cannot end at
    // the end; the walk of a wrong release finds that out early.
    const std::uint64_t shortestRecord = 2 * 4 + blockLength;
    const bool keep = kept && stamp && count <= maxCheckedTeams;
    // Every byte of a record is written by its walk, so none is zeroed first
    // (a wrong release's walk stops early, leaving most never touched); the
    // slack takes what the walk writes past the last one.
    auto records = std::make_unique_for_overwrite<std::uint8_t[]>(
        (keep ? std::size_t{count} : 1) * teamIndexRecordSize + recordSlack);
    std::uint8_t* record = records.get();
    for (std::uint32_t i = 0; i < count; ++i) {
      if (data.position() + (count - i) * shortestRecord > length) return false;
      walkTeamRecord(data, blockLength, record);
      if (keep) record += teamIndexRecordSize;
    }
    if (data.position() != length) return false;
    if (keep) *kept = CheckedTeamIndex{release, count, std::move(records), stamp->size, stamp->changed};
    return true;
  } catch (const rt::IoError&) {
    return false;
  }
}

void buildTeamIndex(const std::string& dataPath, const std::string& indexPath, Release release, Progress& progress,
                    const CheckedTeamIndex* checked) {
  const std::optional<FileStamp> stamp = checked ? fileStamp(dataPath) : std::nullopt;
  if (!checked || checked->release != release || !stamp || stamp->size != checked->fileSize ||
      stamp->changed != checked->fileChanged) {
    buildTeamIndex(dataPath, indexPath, release, progress);
    return;
  }
  // The records are written in one piece: the gauge shows the progress rule's
  // steps as a walk would, before the write. The index is opened first, as a
  // walk opens it, so a file that cannot be written leaves the gauge at 0.
  rt::FileReplacement index(indexPath);
  ProgressTicker ticker(progress, checked->count);
  for (std::uint32_t i = 0; i < checked->count; ++i) ticker.beforeNextRecord();
  index.append(checked->bytes());
  index.commit();
}

// ---------------------------------------------------------------------------
// Readers

namespace {

template <std::size_t Size>
std::array<std::uint8_t, Size> readRecordAt(const std::string& indexPath, std::uint32_t k) {
  ByteFile file(indexPath, ByteFile::Mode::Read);
  file.seek(static_cast<std::uint64_t>(k) * Size);
  std::array<std::uint8_t, Size> bytes{};
  file.read(bytes);
  file.close();
  return bytes;
}

}  // namespace

PlayerIndexRecord readPlayerIndexRecord(const std::string& indexPath, std::uint32_t k) {
  const auto r = readRecordAt<playerIndexRecordSize>(indexPath, k);
  return {getName(r.data()), static_cast<std::uint16_t>(get(r.data(), player_index::sequenceNumber)),
          get(r.data(), player_index::recordPosition)};
}

TeamIndexRecord readTeamIndexRecord(const std::string& indexPath, std::uint32_t k) {
  const auto r = readRecordAt<teamIndexRecordSize>(indexPath, k);
  return {getName(r.data()), get(r.data(), team_index::recordStart), get(r.data(), team_index::recordPosition),
          static_cast<std::uint8_t>(get(r.data(), team_index::nationFlag))};
}

ManagerIndexRecord readManagerIndexRecord(const std::string& indexPath, std::uint32_t k) {
  const auto r = readRecordAt<managerIndexRecordSize>(indexPath, k);
  return {getName(r.data()), get(r.data(), manager_index::recordPosition)};
}

IndexedRecord decodeIndexedRecord(std::span<const std::uint8_t> record, IndexKind kind) {
  switch (kind) {
    case IndexKind::Player: return {nameView(record.data()), get(record.data(), player_index::recordPosition)};
    case IndexKind::Team: return {nameView(record.data()), get(record.data(), team_index::recordPosition)};
    case IndexKind::Manager: return {nameView(record.data()), get(record.data(), manager_index::recordPosition)};
  }
  return {};
}

void readIndexEntries(const std::string& indexPath, IndexKind kind,
                      const std::function<void(const IndexEntry&)>& sink) {
  const std::size_t recordSize = indexRecordSize(kind);
  ByteFile file(indexPath, ByteFile::Mode::Read);
  std::array<std::uint8_t, teamIndexRecordSize> bytes{};  // room for the largest record
  const std::span<std::uint8_t> record(bytes.data(), recordSize);
  std::uint16_t n = 0;
  for (;;) {
    const std::uint64_t at = file.position();
    const std::size_t got = file.readSome(record);
    if (got == 0) break;
    if (got < recordSize) throw rt::IoError(rt::io_code::readBeyondEnd, file.path(), at);
    const auto nationFlag =
        static_cast<std::uint8_t>(kind == IndexKind::Team ? get(bytes.data(), team_index::nationFlag) : 0);
    sink(IndexEntry{n, getName(bytes.data()), nationFlag});
    ++n;
  }
  file.close();
}

std::uint32_t indexRecordCount(const std::string& indexPath, IndexKind kind) {
  ByteFile file(indexPath, ByteFile::Mode::Read);
  const auto count = static_cast<std::uint32_t>(file.size() / indexRecordSize(kind));
  file.close();
  return count;
}

}  // namespace fb
