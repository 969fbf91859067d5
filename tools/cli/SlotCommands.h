#pragma once
/// @file
/// The parts of fieldbook-cli that concern a slot as a whole: which release
/// its files were written by, and its backups.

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

/// `backups`: one line per snapshot of the slot, newest first:
/// NAME TAB YYYY-MM-DD HH:MM:SS (UTC) TAB BYTES.
void listSlotBackups(const SavegameFiles& files, std::ostream& out);

/// `history`: one line per entry of the slot's history, newest first:
/// NUMBER TAB YYYY-MM-DD HH:MM:SS (UTC) TAB ACTION TAB WHAT CHANGED (joined
/// by "; "), with "(undone by #K)" where a later undo walked it back; and a
/// line "snapshot NAME" before the entries it is the way back for.
void listSlotHistory(const SavegameFiles& files, std::ostream& out);

/// The directory of the slot's snapshot named @p name, the newest when empty.
/// Throws UsageError when there is none of that name, or none at all.
std::string chooseBackupDirectory(const SavegameFiles& files, const std::string& name);

/// `restore [NAME]`: puts the slot's files back from snapshot @p name (see
/// chooseSnapshot), checked first; then says on @p err to run `open` again.
/// Throws WriteRefused, rt::IoError.
void restoreSlotBackup(const SavegameFiles& files, const std::string& name, std::ostream& err);

/// `undo [N]`: walks back the newest @p count changes; says what on @p err.
/// Throws WriteRefused, rt::IoError.
void undoSlotChanges(const SavegameFiles& files, std::size_t count, std::ostream& err);

}  // namespace fb::cli
