#pragma once
/// @file
/// The fixed block of a record as an editor's Load read it, so that its Save
/// can tell whether another program (the game, the command line) changed the
/// record since, before writing the shown values over that change.

#include "savegame/Release.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fb {

struct LoadedBlock {
  std::uint16_t recordNumber = 0;  ///< the player, team or manager number
  std::uint64_t offset = 0;        ///< the block's first byte in the data file
  std::vector<std::uint8_t> bytes;
};

/// The block of player @p recordNumber, whose record position is @p position
/// (the block's first byte), as "pldata<N>.svg" holds it now. Read before
/// the fields a Load shows, so a change between the two reads is taken for a
/// change since the Load. Throws rt::IoError.
LoadedBlock readPlayerBlock(const std::string& playerDataPath, std::uint16_t recordNumber, std::uint32_t position);
/// The same for a team: its block starts one byte after its position P.
LoadedBlock readTeamBlock(const std::string& teamDataPath, Release release, std::uint16_t recordNumber,
                          std::uint32_t position);
/// The same for a manager (39 bytes, 38 for "Italian").
LoadedBlock readManagerBlock(const std::string& managerDataPath, Release release, std::uint16_t recordNumber,
                             std::uint32_t position);

/// Whether @p dataPath still holds @p loaded's bytes where they were read;
/// false when the file no longer reaches that far. Only reads. Throws rt::IoError.
bool stillHolds(const std::string& dataPath, const LoadedBlock& loaded);

/// Whether a Save of record @p recordNumber would write over a change made
/// since the Load: true when @p loaded is that record's and the file no
/// longer holds it. A Save of another record than the one loaded, or before
/// any Load, has nothing to compare with. Throws rt::IoError.
bool changedSinceLoad(const std::string& dataPath, const std::optional<LoadedBlock>& loaded,
                      std::uint16_t recordNumber);

/// Asked (Yes/No, No the default) before such a Save writes; @p record is
/// "player", "team" or "manager".
std::string overwriteQuestion(std::string_view record);

}  // namespace fb
