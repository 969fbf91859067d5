#include "utilities/FixCapsBug.h"

#include "runtime/ByteFile.h"
#include "savegame/PlayerLayout.h"
#include "savegame/RecordField.h"
#include "savegame/RecordWalk.h"

namespace fb {

void fixCapsBug(const std::string& playerDataPath, Progress& progress) {
  rt::ByteFile file(playerDataPath, rt::ByteFile::Mode::ReadWriteBatched);
  walkPlayerRecords(file, progress, [&file](std::uint32_t, std::uint32_t recordPosition) {
    if (readField(file, recordPosition, player::capsFixByte) == 0) {
      writeField(file, recordPosition, player::capsFixByte, 1);
    }
  });
  file.close();
}

}  // namespace fb
