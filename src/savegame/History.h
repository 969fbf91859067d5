#pragma once
/// @file
/// The history of one savegame slot: every committed change as its exact
/// undo (the operation's journal), and full snapshots of the slot's four game
/// files taken only when the files no longer are as the history last saw
/// them (the game saved, another program wrote, or there is no history yet).
///
/// It lives in a folder of its own per slot under the history root, named by
/// the slot's full path (SlotIdentity::storeName):
///   identity              the slot's canonical path and number
///   journal               the journal of a change in progress ("hot" when
///                         its writer is gone: played back by the next run)
///   entries/NNNNNN.fbj    committed journals, numbered in order
///   snapshots/NNNNNN-YYYYMMDD-HHMMSS/   four files and a manifest; taken
///                         just before entry NNNNNN
///   .tmp-PID-…            what a running process is making
/// Numbers only grow, so names never collide, whatever the clock says.

#include "runtime/SystemFiles.h"
#include "savegame/SlotIdentity.h"

#include <cstdint>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace fb {

/// How long and how much history is kept: every entry and snapshot of the
/// last keepSeconds, within budgetBytes, oldest removed first.
struct HistoryLimits {
  std::int64_t keepSeconds = 30 * 24 * 3600;
  std::uint64_t budgetBytes = 200ull * 1024 * 1024;
};

/// The game files of slot @p slot, in this order:
/// "pldata<N>.svg", "tmdata<N>.svg", "mgdata<N>.svg", "gndata<N>.svg".
std::vector<std::string> slotGameFileNames(int slot);

/// The four game files' stamps (rt::FileStamp), in slotGameFileNames order.
struct SlotState {
  std::vector<rt::FileStamp> files;
  std::string text() const;
  static SlotState parse(const std::string& text);
  friend bool operator==(const SlotState&, const SlotState&) = default;
};
/// The state of the slot's files now. Throws rt::IoError.
SlotState slotState(const SlotIdentity& slot);

struct HistoryEntry {
  std::uint64_t sequence = 0;
  std::int64_t time = 0;              ///< seconds since the epoch, UTC
  std::string action;                 ///< the command or window action
  std::vector<std::string> changes;   ///< what changed, in diff's words
  std::vector<std::uint64_t> undoes;  ///< the entries this one walked back
  SlotState after;                    ///< the files just after it
  std::string path;                   ///< its journal
  std::uint64_t bytes = 0;
  /// Set by History::entries(): the entry that walked this one back (0: none).
  std::uint64_t undoneBy = 0;
};

struct Snapshot {
  std::uint64_t sequence = 0;  ///< taken just before entry `sequence`
  std::int64_t time = 0;
  std::string name;       ///< its folder's name, "NNNNNN-YYYYMMDD-HHMMSS"
  std::string directory;  ///< ends in the separator
  std::string reason;     ///< why it was taken; "restore" before a restore
  SlotState source;       ///< the files' state when copied
  std::uint64_t bytes = 0;
};

/// A snapshot that could not be made or checked; what() says why.
class SnapshotFailed : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

class History {
public:
  History(std::string root, SlotIdentity slot);

  const SlotIdentity& slot() const noexcept { return slot_; }
  const std::string& folder() const noexcept { return folder_; }
  std::string hotJournalPath() const { return folder_ + "journal"; }
  std::string entryPath(std::uint64_t sequence) const;
  /// Whether a journal of a change in progress is there.
  bool hasHotJournal() const;

  /// Makes the folder (with its identity file) when missing; refuses one that
  /// belongs to another slot. Throws rt::IoError, SnapshotFailed.
  void prepare() const;

  /// Oldest first; undoneBy filled in.
  std::vector<HistoryEntry> entries() const;
  /// Oldest first.
  std::vector<Snapshot> snapshots() const;
  /// The live entries, newest first: those whose effect the files now hold,
  /// in the order undo walks them back (an undo itself is not one of them).
  std::vector<HistoryEntry> undoable() const;
  /// The number the next entry gets.
  std::uint64_t nextSequence() const;
  /// The state the history last saw the files in (after its newest entry, or
  /// of its newest snapshot when that is newer); nothing when it has neither.
  std::optional<SlotState> lastKnownState() const;

  /// Copies the slot's game files into a new snapshot numbered @p sequence:
  /// into a temporary folder, each copy hashed as it is made, synced and its
  /// length checked (a source that changed meanwhile fails it), then renamed
  /// into place with its manifest. Complete or absent. Throws SnapshotFailed.
  Snapshot takeSnapshot(std::uint64_t sequence, std::int64_t time, const std::string& reason) const;
  /// Empty when @p snapshot is whole (manifest of this slot, every file a
  /// regular file of the right size and hash); otherwise what is wrong.
  std::string checkSnapshot(const Snapshot& snapshot) const;
  /// Removes snapshot @p snapshot (one this run took and no longer needs).
  void removeSnapshot(const Snapshot& snapshot) const noexcept;

  /// Removes what is older than the limits or beyond their budget, oldest
  /// first, never the newest entry, the newest snapshot, a snapshot that is
  /// the way back for an entry kept, nor one in @p keep.
  void prune(std::int64_t now, const HistoryLimits& limits, const std::set<std::uint64_t>& keep) const;
  /// Removes temporaries of processes that no longer run.
  void removeDebris() const noexcept;

private:
  std::string root_;
  SlotIdentity slot_;
  std::string folder_;
};

/// @p seconds since the epoch as "YYYY-MM-DD HH:MM:SS", in UTC.
std::string utcTimeText(std::int64_t seconds);

}  // namespace fb
