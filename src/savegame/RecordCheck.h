#pragma once
/// @file
/// The record positions a read or a write may trust: taken from an index file
/// and checked against the data file as it is now, because the game (or an
/// open of another slot) may have changed the data file since the index was
/// built.

#include "runtime/ByteFile.h"
#include "savegame/IndexFiles.h"
#include "savegame/Release.h"

#include <cstdint>
#include <optional>
#include <string>

namespace fb {

/// What a check guards, which decides how it refuses: a write with
/// WriteRefused (savegameChangedMessage, "Nothing was written"), a read with
/// ReadRefused (savegameChangedReadMessage).
enum class Guarding { Write, Read };

/// The record position of player @p k from "pldata.idx", checked:
/// - k is below the data file's record count;
/// - records lie end to end, so record k starts where record k−1's fixed
///   block ends (at offset 2 for record 0), and its two name parts, walked
///   from there, end exactly at the indexed position;
/// - those name parts build the indexed name;
/// - the whole fixed block lies inside the file.
/// Throws WriteRefused or ReadRefused (see Guarding) when the record is not
/// the one the index names, and rt::IoError "Read beyond end of file" when the
/// record runs past the end of the data file; nothing is written either way.
std::uint32_t checkedPlayerPosition(const std::string& playerIndexPath, const std::string& playerDataPath,
                                    std::uint32_t k, Guarding guarding = Guarding::Write);

/// The same for manager @p k ("mgdata.idx"; block of 39 or 38 bytes).
std::uint32_t checkedManagerPosition(const std::string& managerIndexPath, const std::string& managerDataPath,
                                     Release release, std::uint32_t k, Guarding guarding = Guarding::Write);

/// The same for team @p k ("tmdata.idx"): four name parts, the record start
/// the index holds, and the position P, the byte before the fixed block.
std::uint32_t checkedTeamPosition(const std::string& teamIndexPath, const std::string& teamDataPath, Release release,
                                  std::uint32_t k, Guarding guarding = Guarding::Write);

/// The same checks for a walk that reads an index file in order (export, import):
/// each record is checked where the one before it ended, so checking every
/// record costs one look at its name parts, not a walk per record.
class RecordSequenceCheck {
public:
  /// For records 0, 1, … of @p data (open for reading, not owned).
  RecordSequenceCheck(rt::ByteFile& data, IndexKind kind, Release release, Guarding guarding);

  /// Checks that the next record of the data file is the one @p indexed
  /// describes, as checkedPlayerPosition does. Moves the read position.
  /// Throws WriteRefused or ReadRefused, rt::IoError.
  void check(const IndexedRecord& indexed);

  /// check() for a walk that jumps: @p indexed is the record after the one
  /// whose record position the index gives as @p positionBefore (nothing:
  /// record 0).
  void checkAfter(std::optional<std::uint32_t> positionBefore, const IndexedRecord& indexed);

private:
  rt::ByteFile& data_;
  IndexKind kind_;
  Guarding guarding_;
  std::uint32_t recordSpan_;  ///< from a record position to the next record's first byte
  std::uint64_t dataSize_;
  std::uint64_t next_ = 2;  ///< where the next record starts
};

}  // namespace fb
