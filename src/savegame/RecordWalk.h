#pragma once
/// @file
/// The outer structure of the three data files: a 16-bit record count, then
/// records back to back, each starting with name parts (a length byte L, one
/// byte readers skip, L bytes of text) and ending with a fixed block.

#include "runtime/ByteFile.h"
#include "savegame/Progress.h"
#include "savegame/Release.h"

#include <cstdint>
#include <functional>
#include <span>

namespace fb {

/// Reads the record count at offset 0 (low byte first) and leaves the position
/// at the first record. Throws rt::IoError.
std::uint16_t readRecordCount(rt::ByteFile& file);

/// The longest text a name part can hold (its length is one byte).
inline constexpr std::size_t maxNamePartLength = 255;

/// Reads the name part at the position and hands back its text as a view into
/// the file's read-ahead, valid until the next call on @p file. Throws
/// rt::IoError when the file ends first. Inline: the index builds call it for
/// every name part.
inline std::span<const std::uint8_t> viewNamePart(rt::ByteFile& file) {
  const std::uint8_t length = file.readU8();
  file.skip(1);
  return file.view(length);
}

/// Moves past the name part at the position without reading its text.
void skipNamePart(rt::ByteFile& file);

/// Called once per record with its number (from 0) and its record position.
/// The visitor may read and write the file; the walk keeps its own place.
using RecordVisitor = std::function<void(std::uint32_t recordNumber, std::uint32_t recordPosition)>;

/// Walks every player record (two name parts, 337-byte block), applying the
/// progress rule before each. The record position is the first block byte.
void walkPlayerRecords(rt::ByteFile& file, Progress& progress, const RecordVisitor& visit);

/// Walks every team record (four name parts, release-sized block). The record
/// position handed to @p visit is P, the byte before the fixed block.
void walkTeamRecords(rt::ByteFile& file, Release release, Progress& progress, const RecordVisitor& visit);

}  // namespace fb
