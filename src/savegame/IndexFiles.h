#pragma once
/// @file
/// The three name index files the program writes beside the game's files,
/// and the builders that walk the game's data files to write them.
///
/// An index file is a plain sequence of fixed-size records, record k for data
/// record k. Names are the game's raw Windows-1252 bytes, at most 30.

#include "savegame/IndexLayout.h"
#include "savegame/Progress.h"
#include "savegame/Release.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fb {

inline constexpr std::size_t playerIndexRecordSize = player_index::recordSize;
inline constexpr std::size_t teamIndexRecordSize = team_index::recordSize;
inline constexpr std::size_t managerIndexRecordSize = manager_index::recordSize;

enum class IndexKind { Player, Team, Manager };

constexpr std::size_t indexRecordSize(IndexKind kind) {
  switch (kind) {
    case IndexKind::Player: return playerIndexRecordSize;
    case IndexKind::Team: return teamIndexRecordSize;
    case IndexKind::Manager: return managerIndexRecordSize;
  }
  return 0;
}

/// A "pldata.idx" record read (layout: player_index).
struct PlayerIndexRecord {
  std::string name;
  std::uint16_t sequenceNumber;
  std::uint32_t recordPosition;
};

/// A "tmdata.idx" record read (layout: team_index).
struct TeamIndexRecord {
  std::string name;
  std::uint32_t recordStart;
  std::uint32_t recordPosition;
  std::uint8_t nationFlag;
};

/// A "mgdata.idx" record read (layout: manager_index).
struct ManagerIndexRecord {
  std::string name;
  std::uint32_t recordPosition;
};

// ---------------------------------------------------------------------------
// Builders. Each reads the record count, walks every record, telling
// @p progress by the progress rule, and replaces its index file whole
// (rt::FileReplacement: written beside it and renamed into place; left as it
// is when it holds the new index already). They only read the data
// file. Throw rt::IoError: a missing data file or an unreadable count before
// the index file is touched; an index file that cannot be written ("File
// access denied") before any record is written; a data file shorter than its
// count says after the records built so far are written, the index then
// holding exactly those records.

void buildPlayerIndex(const std::string& dataPath, const std::string& indexPath, Progress& progress);
void buildManagerIndex(const std::string& dataPath, const std::string& indexPath, Release release, Progress& progress);
void buildTeamIndex(const std::string& dataPath, const std::string& indexPath, Release release, Progress& progress);

/// The bytes of "tmdata.idx" for one release, built in memory by the walk
/// that found the team file to fit that release, and the file's length and
/// time of change then: an open that follows writes them instead of walking
/// the file a second time, as long as the file is unchanged.
struct CheckedTeamIndex {
  Release release;
  std::uint16_t count;
  std::unique_ptr<std::uint8_t[]> records;  ///< count records of teamIndexRecordSize
  std::span<const std::uint8_t> bytes() const { return {records.get(), std::size_t{count} * teamIndexRecordSize}; }
  std::uint64_t fileSize;
  std::filesystem::file_time_type fileChanged;
};

/// True when the team walk of @p release (four name parts, then the block)
/// ends exactly at the end of the file: each record is walked as
/// buildTeamIndex walks it, a wrong release's walk ending as soon as the
/// records left can no longer fit into the bytes left. When it fits and the
/// file has at most maxCheckedTeams records, @p kept receives the index bytes
/// the walk built. Only reads; a file that cannot be read fits no release.
bool teamFileFits(const std::string& dataPath, Release release, std::optional<CheckedTeamIndex>* kept = nullptr);

/// The most team records whose index a check keeps in memory (40 bytes each).
inline constexpr std::uint32_t maxCheckedTeams = 16384;

/// buildTeamIndex, writing @p checked (a check of @p release) instead of walking the data file
/// when the file is still as it was checked; otherwise as buildTeamIndex.
/// The progress is told as by a walk.
void buildTeamIndex(const std::string& dataPath, const std::string& indexPath, Release release, Progress& progress,
                    const CheckedTeamIndex* checked);

// ---------------------------------------------------------------------------
// Readers. Each opens the index file, reads, and closes it again.

/// Index record @p k. Throws rt::IoError "Read beyond end of file" when k is at
/// or past the end of the file.
PlayerIndexRecord readPlayerIndexRecord(const std::string& indexPath, std::uint32_t k);
TeamIndexRecord readTeamIndexRecord(const std::string& indexPath, std::uint32_t k);
ManagerIndexRecord readManagerIndexRecord(const std::string& indexPath, std::uint32_t k);

/// The name (raw bytes, cut to 30) and the record position that the bytes
/// of one index record of @p kind hold, as the readers above decode them: for
/// a team the byte before its fixed block. For walks that read an index file
/// in order themselves.
struct IndexedRecord {
  std::string_view name;
  std::uint32_t recordPosition;
};
IndexedRecord decodeIndexedRecord(std::span<const std::uint8_t> record, IndexKind kind);

/// One record of an index file, as the name lists need it.
struct IndexEntry {
  std::uint16_t recordNumber;  ///< counted from 0 over every record, listed or not
  std::string name;            ///< raw bytes
  std::uint8_t nationFlag;     ///< team index only; 0 elsewhere
};

/// Hands every record of the index file to @p sink, in file order. An index
/// whose length is not a multiple of its record size throws "Read beyond end of
/// file" after every complete record has been handed over.
void readIndexEntries(const std::string& indexPath, IndexKind kind, const std::function<void(const IndexEntry&)>& sink);

/// The number of records in an index file (its length div the record size).
std::uint32_t indexRecordCount(const std::string& indexPath, IndexKind kind);

}  // namespace fb
