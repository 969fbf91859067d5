#pragma once
/// @file
/// Walking a slot back: undo of its newest history entries, and restore of a
/// snapshot. Both are writing operations like any other (journaled, kept in
/// the history, so they can be undone in turn) and check what they put back
/// before a byte is written.

#include "savegame/FileSet.h"
#include "savegame/History.h"

#include <cstddef>
#include <string>
#include <vector>

namespace fb {

/// Walks back the newest @p count live entries of the slot of @p files,
/// newest first, in one operation recorded as @p action. Returns them.
/// Throws WriteRefused (nothing written) when there are fewer, or when the
/// files changed since the newest entry (the game saved, another program
/// wrote: then the message names the snapshot to restore instead);
/// rt::IoError.
std::vector<HistoryEntry> undoChanges(const SavegameFiles& files, std::size_t count, const std::string& action);

/// The snapshot of @p history named @p name (its full name or its number),
/// or, for an empty name, the newest one not taken just before a restore (so
/// that a second plain restore does not undo the first). Throws WriteRefused
/// when there is none.
/// What undoChanges would do, done to @p copy (the game files of a scratch
/// copy of the slot) instead: the same entries, checked alike, their old bytes
/// put back into the copy's files. Takes no lock and records nothing.
/// Throws WriteRefused, rt::IoError.
std::vector<HistoryEntry> undoChangesOnto(const SavegameFiles& files, std::size_t count, const SavegameFiles& copy);

Snapshot chooseSnapshot(const History& history, const std::string& name);

/// Puts the slot's game files back as snapshot @p name holds them (see
/// chooseSnapshot), writing only the bytes that differ, in place (through a
/// symbolic link to the file it names). The snapshot is checked first (every
/// file there, regular, of its size and hash); a damaged one is refused with
/// nothing written. Returns the snapshot. Throws WriteRefused, rt::IoError.
Snapshot restoreSnapshot(const SavegameFiles& files, const std::string& name, const std::string& action);

/// What restoreSnapshot would do, done to @p copy instead (see undoChangesOnto).
Snapshot restoreSnapshotOnto(const SavegameFiles& files, const std::string& name, const SavegameFiles& copy);

}  // namespace fb
