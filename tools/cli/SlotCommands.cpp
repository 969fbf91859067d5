#include "cli/SlotCommands.h"

#include "cli/UsageError.h"
#include "runtime/ByteFile.h"
#include "runtime/Utf8Path.h"
#include "savegame/Backups.h"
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

std::string backupRoot() {
  return writeSettings().backupRoot.empty() ? defaultBackupRoot() : writeSettings().backupRoot;
}

}  // namespace

Release chooseRelease(const SavegameFiles& files, const std::optional<std::string>& given, bool needsRelease,
                      ReleaseCheck* check) {
  // Only an open uses the team index the check's walk can build: the other
  // commands check the files without keeping one.
  ReleaseCheck local;
  if (check) *check = checkReleases(files.teamDataPath, files.managerDataPath);
  else local.releases = fittingReleases(files.teamDataPath, files.managerDataPath);
  const std::vector<Release>& fitting = (check ? *check : local).releases;
  if (given) {
    const auto release = releaseFromText(*given);
    if (!release) throw UsageError("unknown release '" + *given + "': v1.56, v2.00 or Italian");
    if (!fitting.empty() && std::find(fitting.begin(), fitting.end(), *release) == fitting.end())
      throw UsageError("--release " + *given + " does not fit these files; they were written by " +
                       releaseList(fitting) + ". Nothing was done.");
    return *release;
  }
  if (fitting.size() == 1) return fitting.front();
  const bool filesThere = rt::isRegularFile(files.teamDataPath) && rt::isRegularFile(files.managerDataPath);
  if (needsRelease && filesThere) {
    if (fitting.empty())
      throw UsageError("the files do not tell which release wrote them: give --release v1.56, v2.00 or Italian");
    throw UsageError("the files fit " + releaseList(fitting) + ": give --release");
  }
  return Release::v200;
}

void listSlotBackups(const std::string& savegameDirectory, int slot, std::ostream& out) {
  for (const BackupEntry& backup : listBackups(backupRoot(), savegameDirectory, slot))
    out << backup.name << '\t' << utcTimeText(backup.time) << '\t' << backup.bytes << '\n';
}

BackupEntry chooseBackup(const SavegameFiles& files, const std::string& name) {
  const SlotId id = slotOf(files);
  const std::vector<BackupEntry> backups = listBackups(backupRoot(), id.directory, id.slot);
  if (backups.empty()) throw UsageError("there is no backup of slot " + std::to_string(id.slot) + " in " + backupRoot());
  const auto chosen = name.empty() ? std::optional(backups.front()) : findBackup(backups, name);
  if (!chosen) throw UsageError("there is no backup '" + name + "' of slot " + std::to_string(id.slot) +
                                "; 'backups' lists them");
  return *chosen;
}

void restoreSlotBackup(const SavegameFiles& files, const std::string& name, std::ostream& out) {
  const SlotId id = slotOf(files);
  // Chosen before the backup of the files as they are now becomes the newest.
  const std::optional<BackupEntry> chosen = chooseBackup(files, name);
  runWrite(files, {}, [&] {
    try {
      restoreBackup(*chosen, id.directory, id.slot);
    } catch (const BackupFailed& failed) {
      throw WriteRefused(std::string(failed.what()) + ". Nothing was restored.");
    }
  });
  out << "restored " << chosen->name << "; run 'open' for this slot again\n";
}

}  // namespace fb::cli
