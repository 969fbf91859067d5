#pragma once
/// @file
/// The parts of fieldbook-cli that concern a slot as a whole: which release
/// its files were written by, and its backups.

#include "savegame/Backups.h"
#include "savegame/FileSet.h"
#include "savegame/Release.h"
#include "savegame/ReleaseDetect.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace fb::cli {

/// The release to work with. With @p given (the --release text): that
/// release, unless the files fit others but not it (UsageError naming what
/// they fit). Without it: the one release the files fit; when none or several
/// fit and @p needsRelease, a UsageError asking for --release; otherwise
/// v2.00 (the command does not depend on it, or a file is missing and the
/// command will say so). @p check, given by an open, receives the check of
/// the files with the team index its walk built. Throws UsageError.
Release chooseRelease(const SavegameFiles& files, const std::optional<std::string>& given, bool needsRelease,
                      ReleaseCheck* check = nullptr);

/// `backups`: one line per backup of the slot, newest first:
/// NAME TAB YYYY-MM-DD HH:MM:SS (UTC) TAB BYTES.
void listSlotBackups(const std::string& savegameDirectory, int slot, std::ostream& out);

/// The backup of the slot named @p name, the newest when empty.
/// Throws UsageError when there is none of that name, or none at all.
BackupEntry chooseBackup(const SavegameFiles& files, const std::string& name);

/// `restore [NAME]`: puts the slot's files back from backup @p name (the
/// newest when empty), all or none, under the slot's lock and after a backup
/// of the files as they are now; then says to run `open` again.
/// Throws UsageError (no such backup), WriteRefused, rt::IoError.
void restoreSlotBackup(const SavegameFiles& files, const std::string& name, std::ostream& out);

}  // namespace fb::cli
