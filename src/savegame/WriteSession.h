#pragma once
/// @file
/// The one way every writing operation reaches a slot's files, windows and
/// command line alike: one writer per slot, a backup before the first write
/// of a run, every written file opened for writing before the first write,
/// and the bytes already written put back when a later write fails.

#include "savegame/FileSet.h"
#include "savegame/SlotLock.h"
#include "savegame/WriteRefused.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace fb {

/// Where backups go and how long a writer waits for the slot. Process-wide;
/// tests set their own backup root.
struct WriteSettings {
  std::string backupRoot;  ///< empty: defaultBackupRoot() at the time of the write
  std::chrono::milliseconds lockWait{5000};
  LockWait* lockWaitFeedback = nullptr;  ///< told while a writer waits for the slot (the windows)
};

WriteSettings& writeSettings();

/// Forgets which slots were backed up in this run, so the next write to each
/// makes a backup again (for tests).
void forgetBackupsOfThisRun();

/// What a writing operation writes.
enum class Writes {
  GameFiles,   ///< the game's files: backed up once per run, journaled, put back on failure
  IndexFiles,  ///< only the program's own index files, written anew: the lock alone
  /// A throwaway copy of a slot (a trial run): journaled and put back on
  /// failure like the game's files, but never backed up.
  ScratchCopy,
};

/// Runs @p write as one writing operation on the slot of @p files (the slot of
/// the first of @p written when there is one):
/// 1. takes the slot's lock, waiting writeSettings().lockWait for another
///    writer (WriteRefused with slotBusyMessage when it does not finish);
/// 2. opens each of @p written for writing and closes it again, so a file
///    that cannot be written fails (rt::IoError) before anything is written;
/// 3. before the first write of this run to the slot, makes a backup
///    (WriteRefused saying why when it fails, nothing written);
/// 4. runs @p write; every byte it writes is journaled with the byte it
///    replaces, and when @p write throws, the journal is played back (the
///    files get their old bytes and lengths) before the error goes on; when
///    a file cannot be put back, WriteIncomplete is thrown instead, naming
///    the error and the backup to restore.
/// With Writes::IndexFiles only steps 1 and 2 are taken. The lock is
/// released when the call returns. A call inside another runs
/// as part of the outer one, except for a scratch copy. Throws what @p write throws, rt::IoError,
/// WriteRefused.
void runWrite(const SavegameFiles& files, const std::vector<std::string>& written, const std::function<void()>& write,
              Writes writes = Writes::GameFiles);

/// The directory (ending in its separator) and slot number of a game file
/// path such as ".../pldata<N>.svg" (slot 0 when the name has no number).
struct SlotId {
  std::string directory;
  int slot = 0;
};
SlotId slotOf(const std::string& gameFilePath);
/// The slot of @p files, from the player data file's name.
inline SlotId slotOf(const SavegameFiles& files) { return slotOf(files.playerDataPath); }

}  // namespace fb
