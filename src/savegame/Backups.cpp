/*
 * Copies a slot's game files into dated folders, finds those folders again and puts their files
 * back. No index is kept: slotPrefix and stamp build a folder's name and listBackups takes the
 * same name apart, so the two sides must change together. makeBackup lists the folders after
 * adding one, to drop the oldest; restoreBackup works from an entry such as listBackups returns.
 * Both write under temporary names, rename last, and undo their steps when one fails.
 */
#include "savegame/Backups.h"

#include "runtime/ByteFile.h"
#include "runtime/Utf8Path.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fb {

namespace fs = std::filesystem;

namespace {

// An unset variable reads as empty, so callers need only one test for both.
std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

/// The last component of the savegame directory, however it ends.
std::string savegameDirectoryName(const std::string& savegameDirectory) {
  std::string text = savegameDirectory;
  while (text.size() > 1 && (text.back() == '/' || text.back() == '\\')) text.pop_back();
  const std::size_t cut = text.find_last_of("/\\");
  const std::string name = cut == std::string::npos ? text : text.substr(cut + 1);
  // A bare "/" leaves nothing after the cut, and the fallback keeps the folder name from starting
  // with "-slot".
  return name.empty() || name == "/" ? std::string("savegame") : name;
}

// The closing hyphen keeps slots apart: "CM2-slot1-" is no prefix of "CM2-slot10-20261222-191500".
std::string slotPrefix(const std::string& savegameDirectory, int slot) {
  return savegameDirectoryName(savegameDirectory) + "-slot" + std::to_string(slot) + "-";
}

std::tm utcTime(std::time_t t) {
  std::tm parts{};
#ifdef _WIN32
  // The two platforms take the same arguments in opposite order.
  gmtime_s(&parts, &t);
#else
  gmtime_r(&t, &parts);
#endif
  return parts;
}

// The inverse of utcTime. The parts come by value because the conversion may rewrite the structure
// it is given.
std::int64_t secondsSinceEpoch(std::tm parts) {
#ifdef _WIN32
  return static_cast<std::int64_t>(_mkgmtime(&parts));
#else
  return static_cast<std::int64_t>(timegm(&parts));
#endif
}

/// @p t in UTC, written by @p format from year, month, day, hour, minute, second.
std::string formatUtc(std::time_t t, const char* format) {
  const std::tm parts = utcTime(t);
  char text[96];
  // The format must take exactly six ints. tm_year counts from 1900 and tm_mon from 0, hence the
  // two additions, which parseStamp takes off again.
  std::snprintf(text, sizeof text, format, parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
                parts.tm_min, parts.tm_sec);
  return text;
}

/// "YYYYMMDD-HHMMSS" in UTC.
std::string stamp(std::time_t now) { return formatUtc(now, "%04d%02d%02d-%02d%02d%02d"); }

bool allDigits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

/// The time and the sequence number ("-2" → 2, none → 1) of a backup name
/// after its slot prefix: "YYYYMMDD-HHMMSS" or "YYYYMMDD-HHMMSS-K".
std::optional<std::pair<std::int64_t, int>> parseStamp(const std::string& rest) {
  // Eight date digits, a hyphen and six time digits make 15 characters; checking the length first
  // keeps the indexing and substr calls below in range.
  if (rest.size() < 15 || rest[8] != '-') return std::nullopt;
  const std::string date = rest.substr(0, 8);
  const std::string time = rest.substr(9, 6);
  if (!allDigits(date) || !allDigits(time)) return std::nullopt;
  int sequence = 1;
  if (rest.size() > 15) {
    // At most 20 characters leaves four digits after the second hyphen, so the number is 9999 at
    // most and stoi cannot overflow. A hyphen with nothing after it fails allDigits.
    if (rest[15] != '-' || !allDigits(rest.substr(16)) || rest.size() > 20) return std::nullopt;
    sequence = std::stoi(rest.substr(16));
  }
  std::tm parts{};
  parts.tm_year = std::stoi(date.substr(0, 4)) - 1900;
  parts.tm_mon = std::stoi(date.substr(4, 2)) - 1;
  parts.tm_mday = std::stoi(date.substr(6, 2));
  parts.tm_hour = std::stoi(time.substr(0, 2));
  parts.tm_min = std::stoi(time.substr(2, 2));
  parts.tm_sec = std::stoi(time.substr(4, 2));
  // "20261222-191500-2" arrives here as year 126, month 11, day 22, 19:15:00 and sequence 2.
  return std::pair{secondsSinceEpoch(parts), sequence};
}

// Counts only files directly in the folder. A folder that cannot be opened gives 0, as the
// iterator then equals the end.
std::uint64_t folderBytes(const fs::path& folder) {
  std::uint64_t total = 0;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code sizeError;
    if (it->is_regular_file(sizeError)) total += it->file_size(sizeError);
  }
  return total;
}

std::string failure(const std::string& what, const std::error_code& ec) { return what + ": " + ec.message(); }

}  // namespace

std::string defaultBackupRoot() {
#ifdef _WIN32
  const std::string base = environment("APPDATA");
  return rt::fromFsPath(rt::toFsPath(base.empty() ? std::string(".") : base) / "fieldbook" / "backups");
#else
  const std::string dataHome = environment("XDG_DATA_HOME");
  // Relative values are to be ignored, as the base directory rules say.
  if (!dataHome.empty() && dataHome.front() == '/') return rt::fromFsPath(rt::toFsPath(dataHome) / "fieldbook" / "backups");
  return rt::fromFsPath(rt::toFsPath(environment("HOME")) / ".local" / "share" / "fieldbook" / "backups");
#endif
}

std::string utcTimeText(std::int64_t seconds) {
  return formatUtc(static_cast<std::time_t>(seconds), "%04d-%02d-%02d %02d:%02d:%02d");
}

std::vector<std::string> slotGameFileNames(int slot) {
  const std::string suffix = std::to_string(slot) + ".svg";
  return {"pldata" + suffix, "tmdata" + suffix, "mgdata" + suffix, "gndata" + suffix};
}

// A backup root that does not exist yet gives an empty list, not an error.
std::vector<BackupEntry> listBackups(const std::string& backupRoot, const std::string& savegameDirectory, int slot) {
  const std::string prefix = slotPrefix(savegameDirectory, slot);
  struct Found {
    BackupEntry entry;
    int sequence;
  };
  std::vector<Found> found;
  std::error_code ec;
  for (fs::directory_iterator it(rt::toFsPath(backupRoot), ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    if (!it->is_directory(typeError)) continue;
    const std::string name = rt::fromFsPath(it->path().filename());
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    const auto parsed = parseStamp(name.substr(prefix.size()));
    // Other folders in the root are passed over here, so a name that does not parse is never
    // listed and never pruned.
    if (!parsed) continue;
    // The time comes from the name, not from the file system, so touching or copying a folder does
    // not change its place in the order.
    found.push_back({{name, rt::fromFsPath(it->path()), parsed->first, folderBytes(it->path())}, parsed->second});
  }
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    // Within one second the sequence decides, compared as a number: "-10" comes before "-9", which
    // text order would reverse. makeBackup relies on this order when it prunes.
    return a.entry.time != b.entry.time ? a.entry.time > b.entry.time : a.sequence > b.sequence;
  });
  std::vector<BackupEntry> backups;
  for (Found& f : found) backups.push_back(std::move(f.entry));
  return backups;
}

std::optional<BackupEntry> findBackup(const std::vector<BackupEntry>& backups, const std::string& name) {
  const auto it = std::find_if(backups.begin(), backups.end(), [&](const BackupEntry& b) { return b.name == name; });
  if (it == backups.end()) return std::nullopt;
  return *it;
}

BackupEntry makeBackup(const std::string& backupRoot, const std::string& savegameDirectory, int slot,
                       std::time_t now) {
  const fs::path root = rt::toFsPath(backupRoot);
  std::error_code ec;
  fs::create_directories(root, ec);
  if (ec) throw BackupFailed(failure("cannot create " + backupRoot, ec));

  // A free name: two backups in one second get "-2", "-3", ….
  const std::string base = slotPrefix(savegameDirectory, slot) + stamp(now);
  std::string name = base;
  for (int k = 2; fs::exists(root / rt::toFsPath(name), ec); ++k) name = base + "-" + std::to_string(k);

  // It lies in the same root as the final folder, so the rename below need not cross file systems.
  const fs::path temporary = root / rt::toFsPath("." + name + ".partial");
  // create_directory accepts a folder that is already there, so leftovers of an interrupted run
  // must go first or they would end up in this backup.
  fs::remove_all(temporary, ec);
  fs::create_directory(temporary, ec);
  if (ec) throw BackupFailed(failure("cannot create " + rt::fromFsPath(temporary), ec));
  // Always throws, so the code after a call to it runs only on success.
  const auto giveUp = [&](const std::string& why) {
    std::error_code ignored;
    fs::remove_all(temporary, ignored);
    throw BackupFailed(why);
  };

  int copied = 0;
  const std::string directory = withTrailingBackslash(savegameDirectory);
  for (const std::string& fileName : slotGameFileNames(slot)) {
    // The source may be spelled in another case, but the copy is stored under fileName, the name
    // restoreBackup looks for.
    const std::string source = rt::matchFileNameCase(directory + fileName);
    std::error_code statusError;
    const auto status = fs::status(rt::toFsPath(source), statusError);
    if (!fs::exists(status)) continue;  // a slot without this file: nothing to keep
    if (!fs::is_regular_file(status)) giveUp(source + " is not a regular file");
    std::error_code copyError;
    fs::copy_file(rt::toFsPath(source), temporary / rt::toFsPath(fileName), fs::copy_options::overwrite_existing, copyError);
    if (copyError) giveUp(failure("cannot copy " + source, copyError));
    ++copied;
  }
  if (copied == 0) giveUp("slot " + std::to_string(slot) + " has no game files in " + savegameDirectory);

  const fs::path folder = root / rt::toFsPath(name);
  fs::rename(temporary, folder, ec);
  if (ec) giveUp(failure("cannot create " + rt::fromFsPath(folder), ec));

  const std::vector<BackupEntry> backups = listBackups(backupRoot, savegameDirectory, slot);
  // Indexes start at 0 with the newest, so with eleven backups only index 10, the oldest, is
  // removed.
  for (std::size_t i = backupsKeptPerSlot; i < backups.size(); ++i) {
    std::error_code ignored;  // an old backup that stays is no reason to fail
    fs::remove_all(rt::toFsPath(backups[i].directory), ignored);
  }
  return {name, rt::fromFsPath(folder), static_cast<std::int64_t>(now), folderBytes(folder)};
}

void restoreBackup(const BackupEntry& backup, const std::string& savegameDirectory, int slot) {
  const std::string directory = withTrailingBackslash(savegameDirectory);
  struct Move {
    fs::path copy;      ///< the backup's bytes, beside the original
    fs::path target;    ///< the game file
    fs::path previous;  ///< the original, moved aside while the copy takes its place
    // Whether undoing means putting an original back or just deleting the restored file.
    bool hadTarget = false;
    // Set once the copy has taken the target's name; cleanUp reverses only these moves.
    bool placed = false;
  };
  std::vector<Move> moves;
  const auto cleanUp = [&] {
    std::error_code ignored;
    for (const Move& m : moves) {
      fs::remove(m.copy, ignored);
      if (!m.placed) continue;
      if (m.hadTarget) {
        // The rename replaces the restored file with the original.
        fs::rename(m.previous, m.target, ignored);
      } else {
        fs::remove(m.target, ignored);
      }
    }
  };

  // 1. Copy every file beside its original under a temporary name.
  for (const std::string& fileName : slotGameFileNames(slot)) {
    const fs::path source = rt::toFsPath(backup.directory) / rt::toFsPath(fileName);
    std::error_code ec;
    // A backup may hold fewer than four files; the slot's current file of a missing name is left
    // as it is.
    if (!fs::is_regular_file(source, ec)) continue;
    Move m;
    m.target = rt::toFsPath(rt::matchFileNameCase(directory + fileName));
    // Staying in the target's folder lets step 2 work by renaming alone, without copying any
    // bytes.
    m.copy = rt::toFsPath(rt::fromFsPath(m.target) + ".fieldbook-restore");
    m.previous = rt::toFsPath(rt::fromFsPath(m.target) + ".fieldbook-old");
    m.hadTarget = fs::exists(m.target, ec);
    // Recorded before the copy starts, so that cleanUp also removes a partly written one.
    moves.push_back(m);
    fs::copy_file(source, m.copy, fs::copy_options::overwrite_existing, ec);
    if (ec) {
      cleanUp();
      throw BackupFailed(failure("cannot copy " + rt::fromFsPath(source) + " to " + rt::fromFsPath(m.copy), ec));
    }
  }
  if (moves.empty()) throw BackupFailed(backup.directory + " holds no game files of slot " + std::to_string(slot));

  // 2. Rename them over the originals, keeping each original until all are in.
  for (Move& m : moves) {
    std::error_code ec;
    if (m.hadTarget) fs::rename(m.target, m.previous, ec);
    // Skipped if the original could not be moved aside, so that it is not overwritten.
    if (!ec) fs::rename(m.copy, m.target, ec);
    if (ec) {
      // This move is not yet marked placed, so cleanUp would leave its original under the old
      // name; it is put back here first.
      if (m.hadTarget) {
        std::error_code ignored;
        fs::rename(m.previous, m.target, ignored);
      }
      cleanUp();
      throw BackupFailed(failure("cannot replace " + rt::fromFsPath(m.target), ec));
    }
    m.placed = true;
  }
  // Reached only when every file is in place. Until then these originals are the only way back.
  for (const Move& m : moves) {
    std::error_code ignored;
    if (m.hadTarget) fs::remove(m.previous, ignored);
  }
}

}  // namespace fb
