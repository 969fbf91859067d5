/*
 * Sets one field in every team record in a single batched pass: the walk supplies each record's
 * position, and the callback writes without reading the old value.
 */
#include "utilities/StadiumFiller.h"

#include "runtime/ByteFile.h"
#include "savegame/RecordField.h"
#include "savegame/RecordWalk.h"
#include "savegame/TeamLayout.h"

namespace fb {

void fillStadiums(const std::string& teamDataPath, Release release, Progress& progress) {
  rt::ByteFile file(teamDataPath, rt::ByteFile::Mode::ReadWriteBatched);
  walkTeamRecords(file, release, progress, [&file](std::uint32_t, std::uint32_t recordPosition) {
    writeField(file, recordPosition, team::supporters, filledStadiumSupporters);
  });
  file.close();
}

}  // namespace fb
