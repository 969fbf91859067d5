#pragma once
/// @file
/// Filling name lists from an index file.

#include "platform/NameList.h"
#include "savegame/IndexFiles.h"

#include <string>

namespace fb::platform {

enum class IndexFilter {
  None,
  Nations,  ///< team index only: teams whose nationFlag is not 0
};

/// Fills @p list from the index file at @p indexPath, one entry per admitted
/// record, in the list's own order (sorted or file order). The entry's TIndex
/// holds the record's number in the file, counted over every record.
///
/// The list is cleared first. Throws rt::IoError: a missing file leaves the
/// list empty; a file whose last record is incomplete fails after every
/// complete record has been added to the list.
void fillFromIndex(NameList& list, const std::string& indexPath, IndexKind kind,
                   IndexFilter filter = IndexFilter::None);

/// Fills two lists together from one read of the index file; both entries of
/// a record share one TIndex. Each list may have its own order.
void fillFromIndex(NameList& first, NameList& second, const std::string& indexPath, IndexKind kind,
                   IndexFilter filter = IndexFilter::None);

}  // namespace fb::platform
