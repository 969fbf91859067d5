#pragma once
/// @file
/// The outer structure of the three data files: a 16-bit record count, then
/// records back to back, each starting with name parts (a length byte L, one
/// byte readers skip, L bytes of text) and ending with a fixed block.

#include "runtime/ByteFile.h"
#include "savegame/PlayerLayout.h"
#include "savegame/Progress.h"
#include "savegame/Release.h"
#include "savegame/Schema.h"
#include "savegame/TeamLayout.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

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
inline void skipNamePart(rt::ByteFile& file) {
  const std::uint8_t length = file.readU8();
  file.skip(1 + static_cast<std::int64_t>(length));
}

/// Steps through the records of one data file one at a time, each as one
/// span of its bytes (name parts, then the block): for walks that go through
/// two files in step. Where the read-ahead holds a whole record the span lies
/// in it, else the record is copied; valid until the next call.
class RecordCursor {
public:
  /// Reads the record count. Throws rt::IoError.
  RecordCursor(rt::ByteFile& file, const RecordFraming& framing, Release release);

  std::uint16_t count() const { return count_; }

  struct Record {
    std::span<const std::uint8_t> bytes;  ///< name parts and block
    std::size_t blockStart;               ///< where the block begins in bytes
  };

  /// The next record. Throws rt::IoError when the file ends inside it.
  Record next();

  /// Name part @p i of @p record: its skipped byte and its text.
  struct NamePart {
    std::uint8_t skipped;
    std::span<const std::uint8_t> text;
  };
  static NamePart namePart(const Record& record, std::size_t i);

private:
  rt::ByteFile& file_;
  std::size_t nameParts_;
  std::uint32_t blockLength_;
  std::size_t longest_;  ///< a record's bytes at their most: every name part 255 letters
  std::uint16_t count_;
  std::uint64_t next_;
  std::vector<std::uint8_t> copy_;
};

/// Called once per record with its number (from 0) and its record position.
/// The visitor may read and write the file; the walk keeps its own place.
using RecordVisitor = std::function<void(std::uint32_t recordNumber, std::uint32_t recordPosition)>;

namespace detail {
/// The walk both record kinds share: skip @p nameParts name parts, hand the
/// fixed block's start (less @p positionBeforeBlock) to the visitor, jump over
/// the block. A template, so that the visitor of a repair is inlined into it.
template <class Visit>
void walkRecords(rt::ByteFile& file, int nameParts, std::uint32_t blockLength, std::uint32_t positionBeforeBlock,
                 Progress& progress, Visit& visit) {
  const std::uint16_t count = readRecordCount(file);
  ProgressTicker ticker(progress, count);
  std::uint64_t next = file.position();
  // The name parts at their longest: where the read-ahead holds that much
  // from the record on, their lengths are read where they lie, without a
  // check of the window per byte.
  const std::size_t longestNameParts = static_cast<std::size_t>(nameParts) * (2 + maxNamePartLength);
  for (std::uint32_t i = 0; i < count; ++i) {
    ticker.beforeNextRecord();
    std::uint64_t blockStart = next;
    const std::span<const std::uint8_t> ahead = file.bufferedAt(next);
    if (ahead.size() >= longestNameParts) {
      std::size_t at = 0;
      for (int part = 0; part < nameParts; ++part) at += 2 + static_cast<std::size_t>(ahead[at]);
      // Each record's start is known only once the names before it are read,
      // so its first bytes would be waited for: the record after next starts
      // about two blocks on and is asked for now (two lines from there hold
      // its start unless the names between are long).
      const std::size_t afterNext = at + 2 * static_cast<std::size_t>(blockLength);
      if (afterNext + 128 < ahead.size()) {
        __builtin_prefetch(ahead.data() + afterNext);
        __builtin_prefetch(ahead.data() + afterNext + 64);
      }
      blockStart += at;
    } else {
      file.seek(next);
      for (int part = 0; part < nameParts; ++part) skipNamePart(file);
      blockStart = file.position();
    }
    visit(i, static_cast<std::uint32_t>(blockStart - positionBeforeBlock));
    next = blockStart + blockLength;
  }
}
}  // namespace detail

/// Walks every player record (two name parts, 337-byte block), applying the
/// progress rule before each. The record position is the first block byte.
/// @p visit is called as a RecordVisitor.
template <class Visit>
void walkPlayerRecords(rt::ByteFile& file, Progress& progress, Visit&& visit) {
  const RecordFraming& framing = player::schema.framing;
  detail::walkRecords(file, static_cast<int>(framing.nameParts.size()), framing.blockLength(Release::v200),
                      framing.positionBeforeBlock, progress, visit);
}

/// Walks every team record (four name parts, release-sized block). The record
/// position handed to @p visit is P, the byte before the fixed block.
template <class Visit>
void walkTeamRecords(rt::ByteFile& file, Release release, Progress& progress, Visit&& visit) {
  // A team's record position is the byte before its fixed block.
  const RecordFraming& framing = team::schema.framing;
  detail::walkRecords(file, static_cast<int>(framing.nameParts.size()), framing.blockLength(release),
                      framing.positionBeforeBlock, progress, visit);
}

}  // namespace fb
