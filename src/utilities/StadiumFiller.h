#pragma once
/// @file
/// "StadiumFiller": every team's supporters set to one value.

#include "savegame/Progress.h"
#include "savegame/Release.h"

#include <cstdint>
#include <string>

namespace fb {

/// The supporters every team gets.
inline constexpr std::uint8_t filledStadiumSupporters = 126;

/// Walks every team record of the team data file at @p teamDataPath (block
/// length by @p release) and writes filledStadiumSupporters into `supporters`,
/// whatever it held; nothing else is written. @p progress is told by the
/// progress rule.
///
/// Throws rt::IoError. A failure ends the walk at that step; the teams passed
/// before it keep the new value (under runWrite, WriteSession.h, they are put
/// back). A team cut short by the end of the file fails with "Read beyond end
/// of file"; the file never grows.
void fillStadiums(const std::string& teamDataPath, Release release, Progress& progress);

}  // namespace fb
