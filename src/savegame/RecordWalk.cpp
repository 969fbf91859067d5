#include "savegame/RecordWalk.h"

#include "savegame/PlayerLayout.h"
#include "savegame/TeamLayout.h"


namespace fb {

std::uint16_t readRecordCount(rt::ByteFile& file) {
  file.seek(0);
  return file.readU16();
}

void skipNamePart(rt::ByteFile& file) {
  const std::uint8_t length = file.readU8();
  file.skip(1 + static_cast<std::int64_t>(length));
}

namespace {

/// The walk both record kinds share: skip @p nameParts name parts, hand the
/// fixed block's start (less @p positionBeforeBlock) to the visitor, jump over
/// the block.
void walkRecords(rt::ByteFile& file, int nameParts, std::uint32_t blockLength, std::uint32_t positionBeforeBlock,
                 Progress& progress, const RecordVisitor& visit) {
  const std::uint16_t count = readRecordCount(file);
  ProgressTicker ticker(progress, count);
  std::uint64_t next = file.position();
  for (std::uint32_t i = 0; i < count; ++i) {
    ticker.beforeNextRecord();
    file.seek(next);
    for (int part = 0; part < nameParts; ++part) skipNamePart(file);
    const std::uint64_t blockStart = file.position();
    visit(i, static_cast<std::uint32_t>(blockStart - positionBeforeBlock));
    next = blockStart + blockLength;
  }
}

}  // namespace

void walkPlayerRecords(rt::ByteFile& file, Progress& progress, const RecordVisitor& visit) {
  walkRecords(file, 2, player::blockLength, 0, progress, visit);
}

void walkTeamRecords(rt::ByteFile& file, Release release, Progress& progress, const RecordVisitor& visit) {
  // A team's record position is the byte before its fixed block.
  walkRecords(file, 4, team::teamBlockLength(release), 1, progress, visit);
}

}  // namespace fb
