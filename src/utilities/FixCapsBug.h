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
/// repaired before it keep their 1 (under runWrite, WriteSession.h, they are
/// put back), the others are unchanged. A record cut short by the end of the
/// file fails with "Read beyond end of file"; the file never grows.
void fixCapsBug(const std::string& playerDataPath, Progress& progress);

}  // namespace fb
