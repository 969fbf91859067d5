#include "savegame/RecordWalk.h"

#include "savegame/PlayerLayout.h"
#include "savegame/TeamLayout.h"

#include <array>

namespace fb {

std::uint16_t readRecordCount(rt::ByteFile& file) {
  file.seek(0);
  return file.readU16();
}

std::size_t readNamePart(rt::ByteFile& file, std::span<std::uint8_t, maxNamePartLength> text) {
  const std::uint8_t length = file.readU8();
  file.skip(1);
  file.read(text.first(length));
  return length;
}

std::string readNamePart(rt::ByteFile& file) {
  std::array<std::uint8_t, maxNamePartLength> text;
  const std::size_t length = readNamePart(file, text);
  return std::string(reinterpret_cast<const char*>(text.data()), length);
}

void skipNamePart(rt::ByteFile& file) {
  const std::uint8_t length = file.readU8();
  file.skip(1 + static_cast<std::int64_t>(length));
}

void walkPlayerRecords(rt::ByteFile& file, Progress& progress, const RecordVisitor& visit) {
  const std::uint16_t count = readRecordCount(file);
  ProgressTicker ticker(progress, count);
  std::uint64_t next = file.position();
  for (std::uint32_t i = 0; i < count; ++i) {
    ticker.beforeRecord(i + 1);
    file.seek(next);
    skipNamePart(file);
    skipNamePart(file);
    const auto position = static_cast<std::uint32_t>(file.position());
    visit(i, position);
    next = static_cast<std::uint64_t>(position) + player::blockLength;
  }
}

void walkTeamRecords(rt::ByteFile& file, Release release, Progress& progress, const RecordVisitor& visit) {
  const std::uint16_t count = readRecordCount(file);
  ProgressTicker ticker(progress, count);
  std::uint64_t next = file.position();
  for (std::uint32_t i = 0; i < count; ++i) {
    ticker.beforeRecord(i + 1);
    file.seek(next);
    for (int part = 0; part < 4; ++part) skipNamePart(file);
    const std::uint64_t blockStart = file.position();
    visit(i, static_cast<std::uint32_t>(blockStart - 1));
    next = blockStart + team::teamBlockLength(release);
  }
}

}  // namespace fb
