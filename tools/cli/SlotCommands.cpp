/*
 * Settles which release a slot's files are handled as, and lists, restores and undoes what the
 * slot's history holds. Detection and history come from the savegame library; the functions here
 * choose among its results and word them for the command line, listings on out and reports of a
 * change on err. They share no state: each starts from the SavegameFiles it is given.
 * chooseBackupDirectory turns WriteRefused into UsageError, while restoring and undoing let it
 * through to the caller.
 */
#include "cli/SlotCommands.h"

#include "cli/UsageError.h"
#include "runtime/ByteFile.h"
#include "runtime/Utf8Path.h"
#include "savegame/HistoryLines.h"
#include "savegame/SlotRestore.h"
#include "savegame/ReleaseDetect.h"
#include "savegame/WriteSession.h"

#include <algorithm>
#include <filesystem>

namespace fb::cli {

namespace {

std::string releaseList(const std::vector<Release>& releases) {
  std::string text;
  for (const Release release : releases) {
    if (!text.empty()) text += ", ";
    text += releaseText(release);
  }
  return text;
}

}  // namespace

Release chooseRelease(const SavegameFiles& files, const std::optional<std::string>& given, bool needsRelease,
                      ReleaseCheck* check) {
  // Only an open uses the team index the check's walk can build: the other
  // commands check the files without keeping one.
  ReleaseCheck local;
  // With check, the caller's object is filled and local stays empty; without it, only
  // local.releases is set. The line after the branch must pick the same object.
  if (check) *check = checkReleases(files.teamDataPath, files.managerDataPath);
  else local.releases = fittingReleases(files.teamDataPath, files.managerDataPath);
  // Both operands are lvalues, so this refers to the chosen list without copying it; local has to
  // stay at function scope for that.
  const std::vector<Release>& fitting = (check ? *check : local).releases;
  if (given) {
    const auto release = releaseFromText(*given);
    if (!release) throw UsageError("unknown release '" + *given + "': v1.56, v2.00 or Italian");
    // An empty list does not refuse the given release, since then the files say nothing against
    // it: v2.00 is taken when nothing fits, but refused when only v1.56 does.
    if (!fitting.empty() && std::find(fitting.begin(), fitting.end(), *release) == fitting.end())
      throw UsageError("--release " + *given + " does not fit these files; they were written by " +
                       releaseList(fitting) + ". Nothing was done.");
    return *release;
  }
  if (fitting.size() == 1) return fitting.front();
  const bool filesThere = rt::isRegularFile(files.teamDataPath) && rt::isRegularFile(files.managerDataPath);
  // Either branch in here throws, so the v2.00 at the end is reached only when no release is
  // needed or one of the two files is not there.
  if (needsRelease && filesThere) {
    if (fitting.empty())
      throw UsageError("the files do not tell which release wrote them: give --release v1.56, v2.00 or Italian");
    throw UsageError("the files fit " + releaseList(fitting) + ": give --release");
  }
  return Release::v200;
}

void listSlotBackups(const SavegameFiles& files, std::ostream& out) {
  const std::vector<Snapshot> snapshots = slotHistory(files).snapshots();
  for (auto it = snapshots.rbegin(); it != snapshots.rend(); ++it)
    out << it->name << '\t' << utcTimeText(it->time) << '\t' << it->bytes << '\n';
}

void listSlotHistory(const SavegameFiles& files, std::ostream& out) {
  for (const HistoryLine& line : historyLines(slotHistory(files))) {
    if (const auto* snapshot = std::get_if<Snapshot>(&line)) {
      out << "snapshot " << snapshot->name << '\n';
      continue;
    }
    // Whatever is not a Snapshot must be a HistoryEntry: a further alternative in HistoryLine
    // would make std::get throw here.
    const HistoryEntry& entry = std::get<HistoryEntry>(line);
    std::string changes;
    // The separator goes before every change but the first: "a" and "b" give "a; b", and no
    // changes leave the last column empty.
    for (const std::string& change : entry.changes) changes += (changes.empty() ? "" : "; ") + change;
    out << entry.sequence << '\t' << utcTimeText(entry.time) << '\t' << entry.action << '\t' << changes;
    if (entry.undoneBy != 0) out << " (undone by #" << entry.undoneBy << ')';
    out << '\n';
  }
}

std::string chooseBackupDirectory(const SavegameFiles& files, const std::string& name) {
  try {
    const History history = slotHistory(files);
    const Snapshot chosen = chooseSnapshot(history, name);
    const std::string problem = history.checkSnapshot(chosen);
    // This UsageError passes the handler below untouched, as that one catches WriteRefused only.
    if (!problem.empty()) throw UsageError("snapshot " + chosen.name + " cannot be read: " + problem);
    return chosen.directory;
  } catch (const WriteRefused& refused) {
    throw UsageError(refused.what());
  }
}

void restoreSlotBackup(const SavegameFiles& files, const std::string& name, std::ostream& err) {
  const Snapshot restored = restoreSnapshot(files, name, "restore" + (name.empty() ? std::string() : " " + name));
  err << "restored " << restored.name << "; run 'open' for this slot again\n";
}

void undoSlotChanges(const SavegameFiles& files, std::size_t count, std::ostream& err) {
  const std::string action = "undo" + (count == 1 ? std::string() : " " + std::to_string(count));
  // The range expression is evaluated once, before the first line is printed, so nothing is
  // reported when undoChanges throws.
  for (const HistoryEntry& entry : undoChanges(files, count, action))
    err << "undid #" << entry.sequence << ' ' << entry.action << '\n';
}

}  // namespace fb::cli
