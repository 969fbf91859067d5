#pragma once
/// @file
/// Player swap: one player of team A trades places with one player of team B.

#include "savegame/Release.h"
#include "savegame/TeamFile.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace fb {

/// The files a swap reads and writes.
struct PlayerSwapFiles {
  std::string teamIndexPath;
  std::string teamDataPath;
  std::string playerIndexPath;
  std::string playerDataPath;
};

/// One side of a swap: a team and the place in its squad.
struct SwapSide {
  std::uint16_t teamNumber;
  std::size_t squadIndex;  ///< from 0, in squad order
};

/// A swap that was refused before anything was written; what() says why.
class PlayerSwapRefused : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

/// The two player numbers that traded places in a swap.
struct SquadExchange {
  std::uint16_t fromA;  ///< was the entry of side a, now the entry of side b
  std::uint16_t fromB;  ///< was the entry of side b, now the entry of side a
};

/// The list names ("pldata.idx", raw Windows-1252 bytes) of the players of
/// team @p teamNumber, in squad order. Reads the team index, the squad from
/// the team data file, and one player index record per entry, each record
/// checked against its data file as a swap checks it (RecordCheck.h).
/// Throws ReadRefused when an index no longer names its record, rt::IoError
/// ("Read beyond end of file" for a number past an index).
std::vector<std::string> readSquadNames(const PlayerSwapFiles& files, Release release, std::uint16_t teamNumber);

/// Exchanges squad entry a.squadIndex of team a.teamNumber with entry
/// b.squadIndex of team b.teamNumber, and sets the club of the player who
/// moves to B to B's team number and the club of the other to A's. The two
/// sides may name the same team (and the same entry). Nothing else changes.
///
/// Everything that can fail short of a write is resolved first: both teams'
/// record positions, both squad entries, both players' record positions, and
/// both club fields read back from the player data file; every record
/// position is checked against its data file (RecordCheck.h), so a stale
/// index refuses with WriteRefused. So a team or player
/// number past the end of its index, or a player record past the end of the
/// player data file, fails ("Read beyond end of file") with nothing written.
/// A squad place past the 33 a team record holds (only a damaged squad count
/// offers one) is refused with PlayerSwapRefused before anything is read: its
/// bytes would belong to other fields or the next team.
/// Returns the two player numbers that traded places.
/// Throws rt::IoError, PlayerSwapRefused.
SquadExchange swapPlayers(const PlayerSwapFiles& files, Release release, const SwapSide& a, const SwapSide& b);

}  // namespace fb
