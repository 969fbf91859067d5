/*
 * Compares the data file's record count with the whole records that fit the index's length; index
 * contents are never read.
 */
#include "savegame/IndexCheck.h"

#include "runtime/ByteFile.h"
#include "runtime/IoError.h"
#include "savegame/RecordWalk.h"

namespace fb {

IndexCheck checkIndex(const std::string& dataPath, const std::string& indexPath, IndexKind kind) {
  IndexCheck check;
  {
    rt::ByteFile data(dataPath, rt::ByteFile::Mode::Read);
    check.dataRecords = readRecordCount(data);
    data.close();
  }
  std::uint64_t length = 0;
  try {
    rt::ByteFile index(indexPath, rt::ByteFile::Mode::Read);
    length = index.size();
    index.close();
  } catch (const rt::IoError& error) {
    // Only a missing index is an answer; the state is still its default, Missing.
    if (error.code() != rt::io_code::fileNotFound) throw;
    return check;
  }
  const std::size_t recordSize = indexRecordSize(kind);
  check.indexRecords = static_cast<std::uint32_t>(length / recordSize);
  // Tested first because the division drops a tail: 75 player bytes give 2 records, yet 1 byte
  // remains, so Incomplete.
  if (length % recordSize != 0) {
    check.state = IndexState::Incomplete;
  } else if (check.indexRecords != check.dataRecords) {
    check.state = IndexState::CountDiffers;
  } else {
    check.state = IndexState::Matches;
  }
  return check;
}

}  // namespace fb
