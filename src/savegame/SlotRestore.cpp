/*
 * Puts earlier bytes back into a savegame slot, either by playing back the journals of its newest
 * changes or by copying a snapshot's files over its own. Each way has two forms: one writes the
 * slot itself from a callback given to runWrite, the other applies the same steps to a separate
 * copy of the files. Both forms share the same selection and checks, which throw WriteRefused
 * before the first playback or copy, so the copy shows what the real write would choose from the
 * same history.
 */
#include "savegame/SlotRestore.h"

#include "runtime/ByteFile.h"
#include "runtime/IoError.h"
#include "runtime/Utf8Path.h"
#include "savegame/Journal.h"
#include "savegame/WriteSession.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace fb {

namespace {

std::string changedSinceMessage(const History& history) {
  std::string text = "Savegame " + std::to_string(history.slot().slot) +
                     " has changed since its last recorded change (the game saved it, or another program wrote "
                     "it), so undo cannot walk back over that. Nothing was written.";
  // The list runs from oldest to newest, so back() is the newest; with no snapshot the hint is
  // left out.
  const std::vector<Snapshot> snapshots = history.snapshots();
  if (!snapshots.empty()) text += " 'restore " + snapshots.back().name + "' puts back its newest snapshot.";
  return text;
}

std::string lowerCase(std::string text) {
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which
  // the bytes of a UTF-8 name can be where char is signed.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

/// Writes the bytes of @p source where @p target differs, and gives @p target
/// the length of @p source.
void copyDifferences(const std::string& source, const std::string& target) {
  rt::ByteFile from(source, rt::ByteFile::Mode::Read);
  rt::ByteFile to(target, rt::ByteFile::Mode::ReadWrite);
  // A target shorter than the source has to grow while it is being written.
  to.allowGrowth();
  constexpr std::size_t chunk = 64 * 1024;
  std::vector<std::uint8_t> wanted(chunk);
  std::vector<std::uint8_t> present(chunk);
  std::uint64_t at = 0;
  for (;;) {
    from.seek(at);
    const std::size_t n = from.readSome(wanted);
    if (n == 0) break;
    to.seek(at);
    const std::size_t m = to.readSome({present.data(), n});
    // A short read (m below n) means the target ends inside this chunk. It is tested first, so
    // memcmp never looks at bytes left in the buffer by an earlier round.
    if (m != n || std::memcmp(wanted.data(), present.data(), n) != 0) {
      // The read above moved the position, so without this seek the chunk would land after the
      // place it belongs.
      to.seek(at);
      to.write({wanted.data(), n});
    }
    at += n;
  }
  // Here at equals the source's length. With a source of 70,000 bytes and a target of 100,000, the
  // last 30,000 are cut off; an empty source leaves an empty target.
  if (to.size() != at) to.truncate(at);
  to.close();
  from.close();
}

}  // namespace

namespace {

/// The newest @p count live entries, checked as undo checks them. Throws WriteRefused.
std::vector<HistoryEntry> entriesToUndo(const History& history, std::size_t count) {
  const std::vector<HistoryEntry> live = history.undoable();
  if (live.empty()) throw WriteRefused("Savegame " + std::to_string(history.slot().slot) + " has no change to undo.");
  // This check also keeps begin() + count below inside the list.
  if (live.size() < count)
    throw WriteRefused("Savegame " + std::to_string(history.slot().slot) + " has only " + std::to_string(live.size()) +
                       " change" + (live.size() == 1 ? "" : "s") + " to undo. Nothing was written.");
  // Journals fit only the state the last recorded change left, so a slot that differs from it is
  // refused.
  if (history.lastKnownState() != slotState(history.slot())) throw WriteRefused(changedSinceMessage(history));
  return {live.begin(), live.begin() + static_cast<std::ptrdiff_t>(count)};
}

/// Snapshot @p name of @p history, checked whole. Throws WriteRefused.
Snapshot snapshotToRestore(const History& history, const std::string& name) {
  Snapshot chosen = chooseSnapshot(history, name);
  const std::string problem = history.checkSnapshot(chosen);
  if (!problem.empty())
    throw WriteRefused("Snapshot " + chosen.name + " cannot be restored: " + problem + ". Nothing was restored.");
  return chosen;
}

/// The file of @p copy that stands for the slot's file at @p path.
std::string pathInCopy(const SavegameFiles& copy, const std::string& path) {
  // Only the file name counts, in any case and without its folder, so a bare name works as well as
  // a full path.
  const std::string name = lowerCase(rt::fromFsPath(rt::toFsPath(path).filename()));
  for (const std::string* candidate :
       {&copy.playerDataPath, &copy.teamDataPath, &copy.managerDataPath, &copy.generalDataPath}) {
    if (lowerCase(rt::fromFsPath(rt::toFsPath(*candidate).filename())) == name) return *candidate;
  }
  // Never the slot's own file: a change that names another one is not previewed.
  throw WriteRefused("A change names " + path + ", which is not one of the slot's game files. Nothing was written.");
}

}  // namespace

std::vector<HistoryEntry> undoChanges(const SavegameFiles& files, std::size_t count, const std::string& action) {
  std::vector<HistoryEntry> undone;
  WriteNote note;
  note.action = action;
  // Chosen under the lock, as another writer may add an entry until then.
  const std::function<void()> write = [&] {
    undone = entriesToUndo(slotHistory(files), count);
    // The note is complete before the first playback. Playback goes newest first: a byte that went
    // 5, 7, 9 returns to 7 and then 5, while the other order would leave it at 7.
    for (const HistoryEntry& entry : undone) {
      note.undoes.push_back(entry.sequence);
      note.changes.push_back("undo #" + std::to_string(entry.sequence) + " " + entry.action);
    }
    for (const HistoryEntry& entry : undone) playBack(readJournal(entry.path));
  };
  runWrite(files, {}, write, Writes::GameFiles, &note);
  return undone;
}

std::vector<HistoryEntry> undoChangesOnto(const SavegameFiles& files, std::size_t count, const SavegameFiles& copy) {
  const std::vector<HistoryEntry> undone = entriesToUndo(slotHistory(files), count);
  for (const HistoryEntry& entry : undone) {
    JournalContents journal = readJournal(entry.path);
    // Every path of an entry is redirected before that entry is played, so no playback reaches the
    // slot's own files.
    for (JournalContents::File& file : journal.files) file.path = pathInCopy(copy, file.path);
    playBack(journal);
  }
  return undone;
}

Snapshot chooseSnapshot(const History& history, const std::string& name) {
  const std::vector<Snapshot> snapshots = history.snapshots();
  const std::string slot = std::to_string(history.slot().slot);
  if (snapshots.empty()) throw WriteRefused("Savegame " + slot + " has no snapshot in " + history.folder() + ".");
  for (auto it = snapshots.rbegin(); it != snapshots.rend(); ++it) {
    // An empty name takes the newest snapshot not made for a restore, so repeating an unnamed
    // restore does not simply bring back what the last one replaced. Otherwise the full name, the
    // plain sequence number or the first six characters match: sequence 12 in a name starting
    // "000012" answers to "12" and "000012".
    if (name.empty() ? it->reason != "restore"
                     : it->name == name || std::to_string(it->sequence) == name || it->name.substr(0, 6) == name) {
      return *it;
    }
  }
  // Only restore snapshots exist, so the newest of them is used.
  if (name.empty()) return snapshots.back();
  throw WriteRefused("Savegame " + slot + " has no snapshot '" + name + "'; 'backups' lists them.");
}

Snapshot restoreSnapshot(const SavegameFiles& files, const std::string& name, const std::string& action) {
  Snapshot chosen;
  WriteNote note;
  note.action = action;
  // This is the reason chooseSnapshot passes over when no name is given.
  note.snapshotReason = "restore";
  const std::function<void()> write = [&] {
    const History history = slotHistory(files);
    chosen = snapshotToRestore(history, name);
    note.changes.push_back("restore snapshot " + chosen.name);
    for (const std::string& fileName : slotGameFileNames(history.slot().slot)) {
      const std::string source = chosen.directory + fileName;
      if (!rt::fileStamp(source).exists) continue;  // the slot had no such file then
      copyDifferences(source, rt::matchFileNameCase(history.slot().directory + fileName));
    }
  };
  runWrite(files, {}, write, Writes::GameFiles, &note);
  return chosen;
}

Snapshot restoreSnapshotOnto(const SavegameFiles& files, const std::string& name, const SavegameFiles& copy) {
  const History history = slotHistory(files);
  const Snapshot chosen = snapshotToRestore(history, name);
  for (const std::string& fileName : slotGameFileNames(history.slot().slot)) {
    const std::string source = chosen.directory + fileName;
    // The copy keeps its present file where the snapshot has none, as the slot does in
    // restoreSnapshot.
    if (!rt::fileStamp(source).exists) continue;
    copyDifferences(source, pathInCopy(copy, fileName));
  }
  return chosen;
}

}  // namespace fb
