/*
 * Trades two players between squads and lists a squad's names, working from the index files to the
 * data files. Both functions look up record positions through the checked helpers before relying
 * on them. A swap runs in two phases: it first gathers positions, squad entries and club fields,
 * then writes the team file and after it the player file. Both files must change together, since a
 * squad entry and the player's club field state the same membership.
 */
#include "utilities/PlayerSwap.h"

#include "runtime/ByteFile.h"
#include "savegame/IndexFiles.h"
#include "savegame/PlayerLayout.h"
#include "savegame/RecordCheck.h"
#include "savegame/RecordField.h"
#include "savegame/TeamLayout.h"

namespace fb {

std::vector<std::string> readSquadNames(const PlayerSwapFiles& files, Release release, std::uint16_t teamNumber) {
  // Checked as a swap checks them: a stale index is refused, not listed.
  const std::uint32_t position =
      checkedTeamPosition(files.teamIndexPath, files.teamDataPath, release, teamNumber, Guarding::Read);
  std::vector<std::string> names;
  // One entry that fails its check ends the whole call by exception, so a caller gets the full
  // squad or no names.
  for (const std::uint16_t playerNumber : readSquad(files.teamDataPath, position, release)) {
    names.push_back(readPlayerIndexRecord(files.playerIndexPath, playerNumber).name);
    checkedPlayerPosition(files.playerIndexPath, files.playerDataPath, playerNumber, Guarding::Read);
  }
  return names;
}

SquadExchange swapPlayers(const PlayerSwapFiles& files, Release release, const SwapSide& a, const SwapSide& b) {
  for (const SwapSide& side : {a, b}) {
    // Places count from 0, so with a capacity of 33 the last one accepted is 32.
    if (side.squadIndex >= team::squadCapacity) {
      throw PlayerSwapRefused("Team " + std::to_string(side.teamNumber) + " lists more players than the " +
                              std::to_string(team::squadCapacity) +
                              " places of a squad hold, so its record is damaged. Nothing was swapped.");
    }
  }
  // Resolve: nothing below this block writes until all of it has succeeded.
  const std::uint32_t positionA = checkedTeamPosition(files.teamIndexPath, files.teamDataPath, release, a.teamNumber);
  const std::uint32_t positionB = checkedTeamPosition(files.teamIndexPath, files.teamDataPath, release, b.teamNumber);
  rt::ByteFile teams(files.teamDataPath, rt::ByteFile::Mode::ReadWrite);
  // Both entries are read before either is written; writing side a first would overwrite the
  // number that side b needs.
  const SquadExchange moved{readSquadEntry(teams, positionA, release, a.squadIndex),
                            readSquadEntry(teams, positionB, release, b.squadIndex)};
  const std::uint32_t playerA = checkedPlayerPosition(files.playerIndexPath, files.playerDataPath, moved.fromA);
  const std::uint32_t playerB = checkedPlayerPosition(files.playerIndexPath, files.playerDataPath, moved.fromB);
  rt::ByteFile players(files.playerDataPath, rt::ByteFile::Mode::ReadWrite);
  // The values are dropped: these reads exist to throw on a record that ends too early, while both
  // files are still unchanged.
  readField(players, playerA, player::club);
  readField(players, playerB, player::club);

  // If team 5 gives player 100 for team 9's player 200, team 5's place now holds 200 and player
  // 100's club becomes 9.
  writeSquadEntry(teams, positionA, release, a.squadIndex, moved.fromB);
  writeSquadEntry(teams, positionB, release, b.squadIndex, moved.fromA);
  teams.close();
  writeField(players, playerA, player::club, b.teamNumber);
  writeField(players, playerB, player::club, a.teamNumber);
  players.close();
  return moved;
}

}  // namespace fb
