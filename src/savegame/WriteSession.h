#pragma once
/// @file
/// The one way every writing operation reaches a slot's files, windows and
/// command line alike: one writer per slot (a lock on the slot's player data
/// file), every written file opened for writing before the first write, the
/// old bytes in a journal on disk before a byte changes, the journal kept as
/// the slot's history when the operation ends well and played back when it
/// does not, and a snapshot of the slot first when its files are not as the
/// history last saw them.

#include "savegame/FileSet.h"
#include "savegame/History.h"
#include "savegame/SlotLock.h"
#include "savegame/WriteRefused.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fb {

/// Where the history goes, how much of it is kept and how long a writer
/// waits for the slot. Process-wide; tests set their own root.
struct WriteSettings {
  std::string historyRoot;  ///< empty: defaultHistoryRoot() at the time of the write
  std::chrono::milliseconds lockWait{5000};
  LockWait* lockWaitFeedback = nullptr;  ///< told while a writer waits for the slot (the windows)
  HistoryLimits limits;
  /// Told when a run found an earlier change interrupted and undid it.
  std::function<void(const std::string&)> onRecovered;
};

WriteSettings& writeSettings();

/// $XDG_DATA_HOME/fieldbook/history, else ~/.local/share/fieldbook/history
/// (%LOCALAPPDATA%\Fieldbook\history on Windows: large, and tied to this
/// machine's paths).
std::string defaultHistoryRoot();
/// writeSettings().historyRoot, else defaultHistoryRoot().
std::string historyRoot();

/// What a writing operation writes.
enum class Writes {
  GameFiles,   ///< the game's files: journaled, kept in the history, put back on failure
  IndexFiles,  ///< only the program's own index files, written anew: the lock alone
  /// A throwaway copy of a slot (a trial run): journaled and put back on
  /// failure like the game's files, but no history.
  ScratchCopy,
};

/// What an operation records of itself in the history.
struct WriteNote {
  std::string action;                 ///< the command or window action
  std::vector<std::string> changes;   ///< what changed, in diff's words; may be filled during the write
  std::vector<std::uint64_t> undoes;  ///< the entries an undo walks back
  std::string snapshotReason;         ///< "restore" for a restore
};

/// Runs @p write as one writing operation on the slot of @p files (the slot of
/// the first of @p written when there is one):
/// 1. checks the slot's player data file is there, takes the slot's lock,
///    waiting writeSettings().lockWait for another writer (WriteRefused with
///    slotBusyMessage when it does not finish), and puts back an earlier
///    change that was interrupted (onRecovered is told);
/// 2. opens each of @p written for writing and closes it again, so a file
///    that cannot be written fails (rt::IoError) before anything is written;
/// 3. runs @p write; before its first write that changes a byte, takes a
///    snapshot when the files are not as the history last saw them
///    (WriteRefused saying why when it fails, nothing written); every change
///    is journaled on disk, synced before it reaches the file;
/// 4. when @p write ends well and changed something, syncs the files and
///    commits the journal as the history's newest entry, described by
///    @p note; when it throws (rt::Interrupted too), plays the journal back
///    before the error goes on, or throws WriteIncomplete when a file cannot
///    be put back. A run that changed nothing leaves no trace.
/// With Writes::IndexFiles only steps 1 and 2 are taken. The lock is released
/// when the call returns. A call inside another runs as part of the outer
/// one, except for a scratch copy.
void runWrite(const SavegameFiles& files, const std::vector<std::string>& written, const std::function<void()>& write,
              Writes writes = Writes::GameFiles, const WriteNote* note = nullptr);

/// The history of the slot of @p files. Throws rt::IoError when its folder
/// cannot be resolved.
History slotHistory(const SavegameFiles& files);

/// Puts back a change to the slot of @p files that was interrupted (its
/// journal is hot), under the slot's lock. Returns the message to show when
/// there was one ("An earlier change to savegame N was interrupted; it was
/// undone."). Throws rt::IoError, WriteRefused (busy).
std::optional<std::string> recoverInterruptedChange(const SavegameFiles& files);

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
