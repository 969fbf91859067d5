/*
 * Hands out the records of a data file one by one, keeping its own offset so that the file's
 * position may be moved between calls. A record is a view into the read-ahead when the longest
 * possible one would fit there, otherwise a copy the cursor owns. The caller must stop after
 * count() records, since next() does not check.
 */
#include "savegame/RecordWalk.h"

#include "savegame/PlayerLayout.h"
#include "savegame/TeamLayout.h"

#include <algorithm>

namespace fb {

std::uint16_t readRecordCount(rt::ByteFile& file) {
  file.seek(0);
  return file.readU16();
}

// count_ is declared before next_, so the count is read first and leaves the position at the first
// record.
RecordCursor::RecordCursor(rt::ByteFile& file, const RecordFraming& framing, Release release)
    : file_(file),
      nameParts_(framing.nameParts.size()),
      blockLength_(framing.blockLength(release)),
      longest_(framing.nameParts.size() * (2 + maxNamePartLength) + framing.blockLength(release)),
      count_(readRecordCount(file)),
      next_(file.position()) {}

RecordCursor::Record RecordCursor::next() {
  const std::span<const std::uint8_t> ahead = file_.bufferedAt(next_);
  // Two name parts and a 337-byte block need 2 * 257 + 337 = 851 bytes, so no length byte can lead
  // outside the window.
  if (ahead.size() >= longest_) {
    // Where it lies: the lengths are read in place, the record is not copied.
    std::size_t at = 0;
    // Lengths 5 and 3 move at to 7 and then 12, where the block starts.
    for (std::size_t part = 0; part < nameParts_; ++part) at += 2 + static_cast<std::size_t>(ahead[at]);
    const std::size_t length = at + blockLength_;
    next_ += length;
    return {ahead.first(length), at};
  }
  // Near the end of the read-ahead, or of the file: read, which throws when
  // the file ends inside the record.
  file_.seek(next_);
  copy_.clear();
  for (std::size_t part = 0; part < nameParts_; ++part) {
    const std::uint8_t length = file_.readU8();
    copy_.push_back(length);
    copy_.push_back(file_.readU8());
    const std::size_t textAt = copy_.size();
    copy_.resize(textAt + length);
    file_.read(std::span(copy_).subspan(textAt));
  }
  const std::size_t blockStart = copy_.size();
  copy_.resize(blockStart + blockLength_);
  file_.read(std::span(copy_).subspan(blockStart));
  next_ = file_.position();
  return {copy_, blockStart};
}

RecordCursor::NamePart RecordCursor::namePart(const Record& record, std::size_t i) {
  std::size_t at = 0;
  for (std::size_t part = 0; part < i; ++part) at += 2 + static_cast<std::size_t>(record.bytes[at]);
  return {record.bytes[at + 1], record.bytes.subspan(at + 2, record.bytes[at])};
}

}  // namespace fb
