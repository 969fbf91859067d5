#pragma once
/// @file
/// Backups of a slot's four game files, one folder per backup, kept in the
/// user's data directory; and putting one back.
///
/// A backup folder is named after the savegame directory, the slot and the
/// time in UTC ("CM2-slot1-20261222-191500", with "-2", "-3", … when that name
/// is taken) and holds the slot's game files as they were, under their
/// lower-case names. The newest ten per slot are kept.

#include "savegame/FileSet.h"

#include <cstdint>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace fb {

struct BackupEntry {
  std::string name;       ///< folder name, e.g. "<savegame dir name>-slot1-20261222-191500"
  std::string directory;  ///< full path of the folder; it holds the slot's four game files
  std::int64_t time;      ///< seconds since the epoch
  std::uint64_t bytes;    ///< total size of the files
};

/// $XDG_DATA_HOME/fieldbook/backups, else ~/.local/share/fieldbook/backups
/// (%APPDATA%\fieldbook\backups on Windows).
std::string defaultBackupRoot();

/// The backups of one slot, newest first.
std::vector<BackupEntry> listBackups(const std::string& backupRoot, const std::string& savegameDirectory, int slot);

/// How many backups of one slot are kept; older ones are removed.
inline constexpr std::size_t backupsKeptPerSlot = 10;

/// The game files of slot @p slot a backup holds, in this order:
/// "pldata<N>.svg", "tmdata<N>.svg", "mgdata<N>.svg", "gndata<N>.svg".
std::vector<std::string> slotGameFileNames(int slot);

/// A backup or restore that could not be done; what() says why.
class BackupFailed : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

/// Copies the game files of slot @p slot in @p savegameDirectory (those that
/// exist; at least one must) into a new backup folder under @p backupRoot,
/// first into a hidden temporary folder that is renamed when every copy is
/// complete, so a half-made backup never looks like one. Then removes the
/// slot's backups beyond the newest backupsKeptPerSlot.
/// Returns the new backup. Throws BackupFailed; nothing is left behind then.
BackupEntry makeBackup(const std::string& backupRoot, const std::string& savegameDirectory, int slot,
                       std::time_t now = std::time(nullptr));

/// Puts every game file of @p backup back into @p savegameDirectory as slot
/// @p slot: all or none. Each file is first copied beside its original under
/// a temporary name; only when all copies are complete are they renamed over
/// the originals (a failed rename puts back the ones already renamed).
/// Throws BackupFailed.
void restoreBackup(const BackupEntry& backup, const std::string& savegameDirectory, int slot);

/// @p seconds since the epoch as "YYYY-MM-DD HH:MM:SS", in UTC.
std::string utcTimeText(std::int64_t seconds);

/// The backup of @p backups named @p name, if there is one.
std::optional<BackupEntry> findBackup(const std::vector<BackupEntry>& backups, const std::string& name);

}  // namespace fb
