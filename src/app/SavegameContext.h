#pragma once
/// @file
/// The state of the open savegame, shared by every window.

#include "savegame/FileSet.h"
#include "savegame/Release.h"

#include <optional>
#include <string>

namespace fb {

struct SavegameContext {
  std::string playerIndexPath;
  std::string playerDataPath;
  std::string teamIndexPath;
  std::string teamDataPath;
  std::string managerIndexPath;
  std::string managerDataPath;
  std::string generalDataPath;
  /// "v1.56", "v2.00" or "Italian"; empty until the first open.
  std::string version;
  /// Set by OK in the Open dialog before the indexes are built.
  bool savegameOpened = false;
  /// Set only when all three indexes were built by the last OK; commands that
  /// read an index refuse to run without it, so nobody works through stale or
  /// half-written index files.
  bool indexesBuilt = false;

  /// The release of `version`; "v2.00" rules apply to any other text.
  Release release() const { return releaseFromText(version).value_or(Release::v200); }

  void setFiles(const SavegameFiles& files) {
    playerIndexPath = files.playerIndexPath;
    playerDataPath = files.playerDataPath;
    teamIndexPath = files.teamIndexPath;
    teamDataPath = files.teamDataPath;
    managerIndexPath = files.managerIndexPath;
    managerDataPath = files.managerDataPath;
    generalDataPath = files.generalDataPath;
  }
};

/// The one process-wide instance.
SavegameContext& savegameContext();

}  // namespace fb
