#pragma once
/// @file
/// "Fix caps bug": a one-shot repair over every player record of a savegame.

#include "savegame/Progress.h"

#include <string>

namespace fb {

/// Walks every record of the player data file at @p playerDataPath by its
/// record count and writes 1 into `capsFixByte` (byte 12 of the fixed block)
/// wherever it holds 0; every other byte stays as it is. @p progress is told
/// by the progress rule, once per progress step.
///
/// Throws rt::IoError. A failure ends the walk at that step: the records
/// repaired before it keep their 1, the others are unchanged.
void fixCapsBug(const std::string& playerDataPath, Progress& progress);

}  // namespace fb
