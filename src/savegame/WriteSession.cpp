#include "savegame/WriteSession.h"

#include "runtime/ByteFile.h"
#include "runtime/Interrupt.h"
#include "runtime/IoError.h"
#include "runtime/Os.h"
#include "runtime/SystemFiles.h"
#include "runtime/Utf8Path.h"
#include "savegame/Journal.h"
#include "savegame/SlotLock.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <utility>

namespace fb {

namespace {

/// Sets the observer of writes for the operation and clears it however the
/// operation ends.
class ObserverScope {
public:
  explicit ObserverScope(rt::WriteObserver& observer) : previous_(rt::setWriteObserver(&observer)) {}
  ~ObserverScope() { detach(); }
  ObserverScope(const ObserverScope&) = delete;
  ObserverScope& operator=(const ObserverScope&) = delete;
  void detach() {
    if (attached_) rt::setWriteObserver(previous_);
    attached_ = false;
  }

private:
  rt::WriteObserver* previous_;
  bool attached_ = true;
};

/// Whether an operation runs in this thread (a call inside it joins it).
thread_local bool t_operationRunning = false;

class RunningScope {
public:
  RunningScope() : was_(std::exchange(t_operationRunning, true)) {}
  ~RunningScope() { t_operationRunning = was_; }
  RunningScope(const RunningScope&) = delete;
  RunningScope& operator=(const RunningScope&) = delete;

private:
  bool was_;
};

/// The file the slot's lock is taken on, as it is named on disk: the player
/// data file, or where a slot lacks it, the first of its other game files
/// there is. It must be a regular file.
std::string lockedFile(const SavegameFiles& files) {
  for (const std::string* path :
       {&files.playerDataPath, &files.teamDataPath, &files.managerDataPath, &files.generalDataPath}) {
    const std::string found = rt::matchFileNameCase(*path);
    const rt::FileStamp stamp = rt::fileStamp(found);
    if (!stamp.exists) continue;
    if (!stamp.regular) throw rt::IoError(rt::io_code::accessDenied, found);
    return found;
  }
  // A missing folder is named as such, not the file in it.
  const SlotId id = slotOf(files.playerDataPath);
  if (!rt::fileStamp(id.directory).exists) throw rt::IoError(rt::io_code::fileNotFound, id.directory);
  throw rt::IoError(rt::io_code::fileNotFound, rt::matchFileNameCase(files.playerDataPath));
}

/// Puts the old bytes of journal @p path back, makes them durable, then
/// removes the journal. Throws rt::IoError when a file cannot be put back
/// (the journal then stays, for the next try).
void rollBack(const std::string& path) {
  JournalContents journal;
  try {
    journal = readJournal(path);
  } catch (const rt::IoError&) {
    throw;
  } catch (const std::exception&) {
    // Not even its header was written: nothing had changed yet.
  }
  playBack(journal);
  for (const JournalContents::File& f : journal.files) rt::syncFile(f.path);
  std::error_code ignored;
  std::filesystem::remove(rt::toFsPath(path), ignored);
  const std::size_t cut = path.find_last_of("/\\");
  rt::syncDirectory(path.substr(0, cut + 1));
}

std::string interruptedMessage(int slot) {
  return "An earlier change to savegame " + std::to_string(slot) + " was interrupted; it was undone.";
}

/// Under the slot's lock: plays back a hot journal of @p history, and
/// removes the snapshot its run took: a snapshot numbered k is taken just
/// before entry k is made, so one newer than every entry belongs to a run
/// that never committed.
std::optional<std::string> recoverUnderLock(const History& history) {
  history.removeDebris();
  if (!history.hasHotJournal()) return std::nullopt;
  rollBack(history.hotJournalPath());
  const std::vector<HistoryEntry> entries = history.entries();
  const std::uint64_t newestEntry = entries.empty() ? 0 : entries.back().sequence;
  for (const Snapshot& s : history.snapshots())
    if (s.sequence > newestEntry) history.removeSnapshot(s);
  return interruptedMessage(history.slot().slot);
}

void tellRecovered(const std::optional<std::string>& message) {
  if (message && writeSettings().onRecovered) writeSettings().onRecovered(*message);
}

std::string snapshotRefusal(const History& history, const std::string& why) {
  return "No backup of savegame " + std::to_string(history.slot().slot) + " could be made in " + history.folder() +
         " (" + why + "). Nothing was written.";
}

/// Runs @p write under @p journal; plays the journal at @p journalPath back
/// when it throws.
void journaled(JournalWriter& journal, const std::string& journalPath, const std::function<void()>& write,
               const std::function<void()>& commit, const std::function<void()>& onFailure) {
  const rt::WritingScope writing;
  ObserverScope observing(journal);
  try {
    write();
    observing.detach();
    if (journal.started()) commit();
  } catch (const std::exception& failure) {
    observing.detach();
    const bool started = journal.started();
    journal.abandon();
    try {
      if (started) rollBack(journalPath);
    } catch (const rt::IoError& notPutBack) {
      onFailure();
      throw WriteIncomplete(std::string(failure.what()) + ". The bytes written before could not be put back (" +
                            notPutBack.path() + ": " + notPutBack.what() +
                            "); the next run of the program puts them back from " + journalPath + ".");
    }
    onFailure();
    throw;
  }
}

}  // namespace

WriteSettings& writeSettings() {
  static WriteSettings settings;
  return settings;
}

std::string defaultHistoryRoot() { return rt::fromFsPath(rt::toFsPath(rt::os::programDataFolder()) / "history"); }

std::string historyRoot() {
  return writeSettings().historyRoot.empty() ? defaultHistoryRoot() : writeSettings().historyRoot;
}

SlotId slotOf(const std::string& path) {
  const std::size_t cut = path.find_last_of("/\\");
  SlotId id;
  // A bare file name lies in the current directory.
  id.directory = cut == std::string::npos ? std::string(".") + directorySeparator() : path.substr(0, cut + 1);
  const std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
  // "pldata" N ".svg", "tmdata" N ".svg", …
  if (name.size() > 10) {
    const std::string digits = name.substr(6, name.size() - 10);
    if (!digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
      id.slot = std::stoi(digits);
  }
  return id;
}

History slotHistory(const SavegameFiles& files) {
  const SlotId id = slotOf(files);
  return History(historyRoot(), identifySlot(id.directory, id.slot));
}

std::optional<std::string> recoverInterruptedChange(const SavegameFiles& files) {
  const History history = slotHistory(files);
  history.removeDebris();
  if (!history.hasHotJournal()) return std::nullopt;
  const SlotLock lock(lockedFile(files), history.slot().slot, writeSettings().lockWait,
                      writeSettings().lockWaitFeedback);
  return recoverUnderLock(history);
}

void runWrite(const SavegameFiles& files, const std::vector<std::string>& written, const std::function<void()>& write,
              Writes writes, const WriteNote* note) {
  if (t_operationRunning && writes != Writes::ScratchCopy) {
    write();
    return;
  }
  const SavegameFiles slotFiles =
      written.empty() ? files : savegameFiles(slotOf(written.front()).directory, slotOf(written.front()).slot);
  const SlotId id = slotOf(slotFiles);
  const SlotLock lock(lockedFile(slotFiles), id.slot, writeSettings().lockWait, writeSettings().lockWaitFeedback);
  const RunningScope running;
  for (const std::string& path : written) {
    rt::ByteFile probe(path, rt::ByteFile::Mode::ReadWrite);
    probe.close();
  }
  if (writes == Writes::IndexFiles) {
    write();
    return;
  }
  if (writes == Writes::ScratchCopy) {
    // A trial run on a copy: its journal lies beside the copy, and no history.
    const std::string journalPath = withTrailingBackslash(id.directory) + ".fieldbook-journal";
    JournalWriter journal(journalPath, {}, {});
    journaled(
        journal, journalPath, write,
        [&] {
          journal.abandon();
          std::error_code ignored;
          std::filesystem::remove(rt::toFsPath(journalPath), ignored);
        },
        [] {});
    return;
  }

  const History history(historyRoot(), identifySlot(id.directory, id.slot));
  try {
    history.prepare();
  } catch (const std::exception& failure) {
    throw WriteRefused(snapshotRefusal(history, failure.what()));
  }
  tellRecovered(recoverUnderLock(history));

  const WriteNote none;
  const WriteNote& described = note ? *note : none;
  const std::uint64_t sequence = history.nextSequence();
  const auto now = static_cast<std::int64_t>(std::time(nullptr));
  JournalInfo info{{"sequence", std::to_string(sequence)},
                   {"time", std::to_string(now)},
                   {"action", described.action},
                   {"slot", history.slot().key}};
  // The state the user can always get back to: a snapshot, taken when the
  // files are not as the history last left them. Told before the operation
  // runs: a write of bytes a field already holds changes no byte but moves
  // the file's times.
  const bool snapshotDue = history.lastKnownState() != slotState(history.slot());
  std::optional<Snapshot> taken;
  JournalWriter journal(history.hotJournalPath(), info, [&]() -> JournalInfo {
    if (!snapshotDue) return {};
    try {
      taken = history.takeSnapshot(sequence, now, described.snapshotReason);
    } catch (const SnapshotFailed& failed) {
      throw WriteRefused(snapshotRefusal(history, failed.what()));
    }
    return {{"snapshot", taken->name}};
  });
  journaled(
      journal, history.hotJournalPath(), write,
      [&] {
        std::string changes;
        for (const std::string& line : described.changes) changes += (changes.empty() ? "" : "\t") + line;
        std::string undoes;
        for (const std::uint64_t n : described.undoes) undoes += (undoes.empty() ? "" : ",") + std::to_string(n);
        journal.commit({{"changes", changes}, {"undoes", undoes}, {"after", slotState(history.slot()).text()}},
                       history.entryPath(sequence));
        // Retention is looked at when a snapshot made the history grow much,
        // and every few changes else: each look lists the whole history.
        if (taken || sequence % 8 == 0) history.prune(now, writeSettings().limits, {});
      },
      [&] {
        if (taken) history.removeSnapshot(*taken);
      });
}

}  // namespace fb
