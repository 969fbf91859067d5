#include "utilities/FixCapsBug.h"

#include "runtime/ByteFile.h"
#include "savegame/PlayerLayout.h"
#include "savegame/RecordField.h"
#include "savegame/RecordWalk.h"

namespace fb {

void fixCapsBug(const std::string& playerDataPath, Progress& progress) {
  rt::ByteFile file(playerDataPath, rt::ByteFile::Mode::ReadWriteBatched);
  walkPlayerRecords(file, progress, [&file](std::uint32_t, std::uint32_t recordPosition) {
    // Mostly a byte of the read-ahead, raised from 0 to 1 without a branch on it.
    if (file.raiseHeldU8(std::uint64_t{recordPosition} + player::capsFixByte.offset, 1)) return;
    if (readField(file, recordPosition, player::capsFixByte) == 0) {
      writeField(file, recordPosition, player::capsFixByte, 1);
    }
  });
  file.close();
}

}  // namespace fb
