#pragma once
/// @file
/// Whether an index file still describes its data file: the test a tool runs
/// before it works through an index that some earlier open may have left
/// missing, half-written or belonging to another slot.

#include "savegame/IndexFiles.h"

#include <cstdint>
#include <string>

namespace fb {

enum class IndexState {
  Matches,       ///< one index record per data record
  Missing,       ///< no index file
  Incomplete,    ///< its length is not a whole number of records
  CountDiffers,  ///< a whole number of records, but not the data file's record count
};

struct IndexCheck {
  IndexState state = IndexState::Missing;
  std::uint32_t indexRecords = 0;  ///< whole records in the index (0 when missing)
  std::uint16_t dataRecords = 0;   ///< the data file's record count
};

/// Reads the record count of @p dataPath and the length of @p indexPath and
/// compares them. Only reads. A missing index is a state, not an error;
/// throws rt::IoError for the data file ("File not found", …) and for an
/// index that exists but cannot be opened.
IndexCheck checkIndex(const std::string& dataPath, const std::string& indexPath, IndexKind kind);

}  // namespace fb
