#pragma once
/// @file
/// `export`: every record of one kind, JSON lines or CSV.

#include "cli/RecordFields.h"
#include "savegame/IndexFiles.h"
#include "savegame/Release.h"

#include <cstdint>
#include <ostream>
#include <string>

namespace fb::cli {

struct ExportSource {
  RecordKind kind;
  IndexKind indexKind;
  std::string dataPath;
  std::string indexPath;
  std::uint32_t count;  ///< records in both files (checked by the caller)
};

/// Writes records 0 to count - 1 of @p source to @p out as `show` prints one
/// (JSON, one line each) or as CSV rows under the CSV header. Reads the index
/// once, in order, and each record's fields from one read of its block;
/// writes in large pieces, memory bounded whatever the number of records.
/// Each record is checked against the data file as the walk meets it
/// (RecordSequenceCheck). When a read fails or a record is not the one the
/// index names, the records before it are written, then rt::IoError or
/// ReadRefused.
void exportRecords(std::ostream& out, const ExportSource& source, Release release, bool csv);

}  // namespace fb::cli
