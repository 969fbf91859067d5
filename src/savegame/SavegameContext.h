#pragma once
/// @file
/// The state of the open savegame, shared by every window.

#include "savegame/FileSet.h"
#include "savegame/Release.h"

#include <optional>
#include <string>

namespace fb {

/// The seven paths of the open savegame (inherited from SavegameFiles:
/// playerIndexPath … generalDataPath), its release and its state.
struct SavegameContext : SavegameFiles {
  /// "v1.56", "v2.00" or "Italian"; empty until the first open.
  std::string version;
  /// Set by OK in the Open dialog before the indexes are built.
  bool savegameOpened = false;
  /// Set only when all three indexes were built by the last OK; commands that
  /// read an index refuse to run without it, so nobody works through stale or
  /// half-written index files.
  bool indexesBuilt = false;
  /// Counts the OKs of the Open dialog, so that a window can tell that what it
  /// shows came from an earlier savegame.
  unsigned openCount = 0;

  /// The release of `version`; "v2.00" rules apply to any other text.
  Release release() const { return releaseFromText(version).value_or(Release::v200); }

  void setFiles(const SavegameFiles& files) { static_cast<SavegameFiles&>(*this) = files; }
};

/// The one process-wide instance.
SavegameContext& savegameContext();

}  // namespace fb
