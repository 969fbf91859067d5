#include "savegame/RecordWalk.h"

#include "savegame/PlayerLayout.h"
#include "savegame/TeamLayout.h"


namespace fb {

std::uint16_t readRecordCount(rt::ByteFile& file) {
  file.seek(0);
  return file.readU16();
}

}  // namespace fb
