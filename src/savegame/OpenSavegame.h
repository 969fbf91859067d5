#pragma once
/// @file
/// Opening a slot: the three name indexes built in the order players,
/// managers, teams.

#include "savegame/FileSet.h"
#include "savegame/IndexFiles.h"
#include "savegame/Progress.h"
#include "savegame/Release.h"

#include <functional>

namespace fb {

/// Hands out the progress of each build just before that build starts.
using IndexProgress = std::function<Progress&(IndexKind)>;

/// Builds "pldata.idx", "mgdata.idx" and "tmdata.idx" for @p files, each
/// telling the progress @p progressOf hands out for it, under the slot's lock. When a build fails, every
/// index file this open did not finish (the one being built and those not yet
/// reached) is emptied, so none of them can pass for an index of this slot or
/// of the one opened before; then the error goes on. Throws rt::IoError,
/// WriteRefused (another writer holds the slot). @p checkedTeams: the team
/// index a release check just built for @p release (or nullptr), written
/// instead of a second walk of the team file while that file is unchanged.
void buildSavegameIndexes(const SavegameFiles& files, Release release, const IndexProgress& progressOf,
                          const CheckedTeamIndex* checkedTeams = nullptr);

}  // namespace fb
