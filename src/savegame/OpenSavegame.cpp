/*
 * Runs the three index builds as one write operation and, when one stops on an I/O error, cuts the
 * unfinished index files to zero length before passing that error on.
 */
#include "savegame/OpenSavegame.h"

#include "runtime/ByteFile.h"
#include "runtime/IoError.h"
#include "runtime/Utf8Path.h"
#include "savegame/IndexFiles.h"
#include "savegame/WriteSession.h"

#include <filesystem>
#include <string>

namespace fb {

namespace {

/// Cuts an existing index file to nothing; a missing one stays missing.
void emptyIndexFile(const std::string& path) {
  if (!rt::isRegularFile(path)) return;
  try {
    rt::ByteFile file(path, rt::ByteFile::Mode::ReadWrite);
    file.truncate(0);
    file.close();
  } catch (const rt::IoError&) {
    // The build's error is the one to report.
  }
}

}  // namespace

void buildSavegameIndexes(const SavegameFiles& files, Release release, const IndexProgress& progressOf,
                          const CheckedTeamIndex* checkedTeams) {
  runWrite(
      files, {},
      [&] {
        // Counts completed builds and so doubles as the position in inBuildOrder of the first file
        // to empty. If the manager build throws, it is 1: the manager and team indexes are cut and
        // the player index stays.
        int finished = 0;
        try {
          buildPlayerIndex(files.playerDataPath, files.playerIndexPath, progressOf(IndexKind::Player));
          ++finished;
          buildManagerIndex(files.managerDataPath, files.managerIndexPath, release, progressOf(IndexKind::Manager));
          ++finished;
          buildTeamIndex(files.teamDataPath, files.teamIndexPath, release, progressOf(IndexKind::Team), checkedTeams);
        } catch (const rt::IoError&) {
          // Must keep the order of the build calls above, because finished indexes into it.
          const std::string inBuildOrder[] = {files.playerIndexPath, files.managerIndexPath, files.teamIndexPath};
          for (int i = finished; i < 3; ++i) emptyIndexFile(inBuildOrder[i]);
          throw;
        }
      },
      Writes::IndexFiles);
}

}  // namespace fb
