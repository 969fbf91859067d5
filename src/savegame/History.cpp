/*
 * Keeps the history of a savegame slot in a folder on disk and works out its state from file names
 * and contents at each call, with no list held in memory. Sequence numbers tie the parts together:
 * takeSnapshot files its copy under the number it is given, and entries, lastKnownState and prune
 * rely on that order. The identity file and snapshots are built under a ".tmp-" name, synced and
 * then renamed, so a reader does not meet them half written. prepare has to come before
 * takeSnapshot, which expects the folders to exist. prune and removeDebris are the clean-up steps.
 */
#include "savegame/History.h"

#include "runtime/ByteFile.h"
#include "runtime/ContentHash.h"
#include "runtime/IoError.h"
#include "runtime/Os.h"
#include "runtime/Utf8Path.h"
#include "savegame/FileSet.h"
#include "savegame/Journal.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <sstream>
#include <system_error>

namespace fb {

namespace fs = std::filesystem;

namespace {

// Pads to six digits, the width numberedItems and nextSequence look for at the start of a name: 42
// gives "000042".
std::string sequenceText(std::uint64_t sequence) {
  char text[24];
  std::snprintf(text, sizeof text, "%06llu", static_cast<unsigned long long>(sequence));
  return text;
}

// Gives the time part of a snapshot's name, in UTC: 0 seconds gives "19700101-000000". tm_year
// counts from 1900 and tm_mon from 0, hence the additions.
std::string stampText(std::int64_t seconds) {
  const std::tm p = rt::os::utcTime(seconds);
  char text[96];
  std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", p.tm_year + 1900, p.tm_mon + 1, p.tm_mday, p.tm_hour,
                p.tm_min, p.tm_sec);
  return text;
}

// Reads exactly the first digits characters and ignores what follows: "000042.fbj" with 6 gives
// 42. A shorter name or a non-digit among them gives nothing, so foreign files in the folder are
// passed over.
std::optional<std::uint64_t> leadingNumber(const std::string& name, std::size_t digits) {
  if (name.size() < digits) return std::nullopt;
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < digits; ++i) {
    if (name[i] < '0' || name[i] > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(name[i] - '0');
  }
  return value;
}

// Text that is no number, or one out of range, gives 0 instead of an exception. Text after the
// number is ignored, as std::stoll does.
std::int64_t toInt(const std::string& text) {
  try {
    return std::stoll(text);
  } catch (...) {
    return 0;
  }
}

// Empty parts are dropped: "a;;b" gives "a" and "b", and an empty text gives no parts. A writer
// that depends on positions therefore has to put something in each place, as SlotState::text does
// with "-".
std::vector<std::string> split(const std::string& text, char by) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  while (from <= text.size()) {
    // With no further separator, find gives npos and min turns it into the end of the text. The
    // next start is then size + 1, which ends the loop.
    const std::size_t end = std::min(text.find(by, from), text.size());
    if (end > from) parts.push_back(text.substr(from, end - from));
    from = end + 1;
  }
  return parts;
}

// Counts regular files directly in the folder, not those in subfolders. A folder that cannot be
// opened counts as 0.
std::uint64_t folderBytes(const fs::path& folder) {
  std::uint64_t total = 0;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code sizeError;
    if (it->is_regular_file(sizeError)) total += it->file_size(sizeError);
  }
  return total;
}

/// Reads @p path whole through a small window, feeding @p hash; returns its length.
std::uint64_t hashFile(const std::string& path, rt::ContentHash& hash, rt::AppendFile* copy = nullptr) {
  rt::ByteFile file(path, rt::ByteFile::Mode::Read);
  std::vector<std::uint8_t> chunk(1 << 20);
  std::uint64_t total = 0;
  for (;;) {
    const std::size_t n = file.readSome(chunk);
    if (n == 0) break;
    hash.add({chunk.data(), n});
    // The copy gets the same bytes that were just hashed, so the hash describes what was read even
    // if the source is changed later.
    if (copy) copy->append({chunk.data(), n});
    total += n;
  }
  file.close();
  return total;
}

// Always 16 digits with leading zeros, so that checkSnapshot can compare hashes as text: 255 gives
// "00000000000000ff". The 17th character is the terminator.
std::string hex(std::uint64_t value) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

void writeTextFile(const std::string& path, const std::string& text) {
  rt::AppendFile file(path);
  file.append({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
  // Synced before the file is closed, because callers go on to rename it or its folder into place
  // and the contents should be on disk by then.
  file.sync();
  file.close();
}

std::string readTextFile(const std::string& path) {
  rt::ByteFile file(path, rt::ByteFile::Mode::Read);
  // Reads at most 1 MiB (1 << 20 bytes), so a huge file in place of a manifest cannot claim
  // unbounded memory. The text is then cut to what was really read.
  std::string text(static_cast<std::size_t>(std::min<std::uint64_t>(file.size(), 1 << 20)), '\0');
  text.resize(file.readSome({reinterpret_cast<std::uint8_t*>(text.data()), text.size()}));
  file.close();
  return text;
}

// Cuts each line at its first '=', so a value may hold more of them: "reason=a=b" gives "a=b".
// Lines without one, such as the manifest's title line, are skipped. A repeated key keeps its last
// value, which is why checkSnapshot reads the "file=" lines itself.
std::map<std::string, std::string> keyValues(const std::string& text) {
  std::map<std::string, std::string> values;
  for (const std::string& line : split(text, '\n')) {
    const std::size_t eq = line.find('=');
    if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return values;
}

std::string identityText(const SlotIdentity& slot) { return "key=" + slot.key + "\n"; }

/// The items of folder @p folder whose names begin with a six-digit number
/// (entries "NNNNNN.fbj", snapshots "NNNNNN-…"), by number, oldest first.
struct Numbered {
  std::uint64_t sequence;
  std::string name;
  std::string path;
};
std::vector<Numbered> numberedItems(const std::string& folder, bool entries) {
  std::vector<Numbered> items;
  std::error_code ec;
  for (fs::directory_iterator it(rt::toFsPath(folder), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = rt::fromFsPath(it->path().filename());
    const auto sequence = leadingNumber(name, 6);
    if (!sequence) continue;
    // An entry is exactly six digits and ".fbj", 10 characters in all; a snapshot needs '-' right
    // after its digits. This also rejects names whose number runs on past six digits.
    if (entries ? name.size() != 10 || name.compare(6, 4, ".fbj") != 0 : name.size() < 7 || name[6] != '-') continue;
    items.push_back({*sequence, name, rt::fromFsPath(it->path())});
  }
  // Directory iteration has no defined order, and callers take the last item as the newest.
  std::sort(items.begin(), items.end(), [](const Numbered& a, const Numbered& b) { return a.sequence < b.sequence; });
  return items;
}

/// The entry at @p item, read; nothing when it is no committed journal.
std::optional<HistoryEntry> readEntry(const Numbered& item) {
  HistoryEntry entry;
  entry.sequence = item.sequence;
  entry.path = item.path;
  try {
    const JournalContents journal = readJournalInfo(entry.path);
    if (!journal.committed) return std::nullopt;
    entry.bytes = journal.bytes;
    // A key that is not there reads as empty text, which becomes time 0 or an empty list further
    // on.
    const auto text = [](const JournalInfo& info, const char* key) {
      const auto found = info.find(key);
      return found == info.end() ? std::string() : found->second;
    };
    // Time and action come from the journal's info, while undoes, changes and the state after come
    // from its commit record.
    entry.time = toInt(text(journal.info, "time"));
    entry.action = text(journal.info, "action");
    for (const std::string& n : split(text(journal.commit, "undoes"), ','))
      entry.undoes.push_back(static_cast<std::uint64_t>(toInt(n)));
    // Changes are separated by tabs, so their own words may hold commas and spaces. undoes holds
    // numbers and uses commas: "3,5" gives 3 and 5.
    entry.changes = split(text(journal.commit, "changes"), '\t');
    entry.after = SlotState::parse(text(journal.commit, "after"));
  } catch (const std::exception&) {
    return std::nullopt;  // an entry that cannot be read is no way back
  }
  return entry;
}

/// The snapshot at @p item, its manifest read.
Snapshot readSnapshot(const Numbered& item) {
  Snapshot s;
  s.sequence = item.sequence;
  s.name = item.name;
  s.directory = withTrailingBackslash(item.path);
  // Number, name and directory are set from the folder's name before this, so a snapshot with an
  // unreadable manifest still has what checkSnapshot and removeSnapshot need.
  try {
    const auto manifest = keyValues(readTextFile(s.directory + "manifest"));
    s.time = manifest.count("time") ? toInt(manifest.at("time")) : 0;
    s.reason = manifest.count("reason") ? manifest.at("reason") : "";
    if (manifest.count("state")) s.source = SlotState::parse(manifest.at("state"));
  } catch (const std::exception&) {
    // Listed all the same: checkSnapshot says what is wrong with it.
  }
  s.bytes = folderBytes(rt::toFsPath(item.path));
  return s;
}

}  // namespace

// The order is part of the contract: slotState stores its stamps by position, and takeSnapshot
// pairs names[i] with files[i].
std::vector<std::string> slotGameFileNames(int slot) {
  const std::string suffix = std::to_string(slot) + ".svg";
  return {"pldata" + suffix, "tmdata" + suffix, "mgdata" + suffix, "gndata" + suffix};
}

std::string utcTimeText(std::int64_t seconds) {
  const std::tm p = rt::os::utcTime(seconds);
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", p.tm_year + 1900, p.tm_mon + 1, p.tm_mday,
                p.tm_hour, p.tm_min, p.tm_sec);
  return text;
}

// ---------------------------------------------------------------------------
// The slot's state

std::string SlotState::text() const {
  // Files are joined with ';'. A regular file is "size,modified,changed", another kind of item has
  // a fourth field "x", and a missing file is "-", which keeps the later files in their positions.
  std::string text;
  for (const rt::FileStamp& f : files) {
    if (!text.empty()) text += ';';
    text += f.exists ? std::to_string(f.size) + ',' + std::to_string(f.modified) + ',' + std::to_string(f.changed) +
                           (f.regular ? "" : ",x")
                     : std::string("-");
  }
  return text;
}

// The reverse of text(). An empty text gives a state with no files, which is unequal to one that
// holds four stamps.
SlotState SlotState::parse(const std::string& text) {
  SlotState state;
  for (const std::string& part : split(text, ';')) {
    rt::FileStamp f;
    if (part != "-") {
      const std::vector<std::string> fields = split(part, ',');
      f.exists = true;
      // Exactly three fields mean a regular file; the "x" makes four. A damaged part with fewer
      // fields is also marked not regular, and its numbers are left unset.
      f.regular = fields.size() == 3;
      if (fields.size() >= 3) {
        f.size = static_cast<std::uint64_t>(toInt(fields[0]));
        f.modified = toInt(fields[1]);
        f.changed = toInt(fields[2]);
      }
    }
    state.files.push_back(f);
  }
  return state;
}

// Paths go through matchFileNameCase here and again in takeSnapshot, so the stamp and the copy are
// looked up in the same way.
SlotState slotState(const SlotIdentity& slot) {
  SlotState state;
  for (const std::string& name : slotGameFileNames(slot.slot))
    state.files.push_back(rt::fileStamp(rt::matchFileNameCase(slot.directory + name)));
  return state;
}

// ---------------------------------------------------------------------------
// History

History::History(std::string root, SlotIdentity slot)
    : root_(withTrailingBackslash(std::move(root))),
      slot_(std::move(slot)),
      folder_(root_ + slot_.storeName() + directorySeparator()) {}

std::string History::entryPath(std::uint64_t sequence) const {
  // Must give the form that numberedItems accepts, or the entry would not be listed: 42 gives
  // "000042.fbj" in the entries folder.
  return folder_ + "entries" + directorySeparator() + sequenceText(sequence) + ".fbj";
}

// Tests only that the journal exists; its contents are not read.
bool History::hasHotJournal() const { return rt::fileStamp(hotJournalPath()).exists; }

void History::prepare() const {
  std::error_code ec;
  // create_directories reports no error for a folder that is already there, so prepare can be
  // called again and again.
  for (const char* sub : {"entries", "snapshots"}) {
    fs::create_directories(rt::toFsPath(folder_ + sub), ec);
    if (ec) throw rt::IoError::fromErrno(ec.value(), folder_ + sub);
  }
  const std::string identity = folder_ + "identity";
  if (rt::fileStamp(identity).exists) {
    // The whole text is compared, so a cut or altered identity file is refused just as another
    // slot's is.
    if (readTextFile(identity) != identityText(slot_))
      throw SnapshotFailed("the history folder " + folder_ + " belongs to another savegame slot");
    return;
  }
  // The ".tmp-" prefix and the process number are what removeDebris goes by if this run stops
  // before the rename.
  const std::string temporary = folder_ + ".tmp-" + std::to_string(rt::currentProcessId()) + "-identity";
  // Process numbers are reused, so an earlier run may have left a file of this name. That there is
  // usually nothing to remove is no error.
  fs::remove(rt::toFsPath(temporary), ec);
  writeTextFile(temporary, identityText(slot_));
  rt::renameFile(temporary, identity);
  // Syncing the folder makes the new name durable, not only the contents of the file.
  rt::syncDirectory(folder_);
}

std::vector<HistoryEntry> History::entries() const {
  std::vector<HistoryEntry> list;
  for (const Numbered& item : numberedItems(folder_ + "entries", true))
    if (auto entry = readEntry(item)) list.push_back(std::move(*entry));
  // Walk them in order, as undo stacks them: an undo takes its entries off.
  std::map<std::uint64_t, HistoryEntry*> bySequence;
  // bySequence points into list, which must not grow or be reordered during this loop. Each entry
  // is added after its own undoes are looked up, so it can mark only entries before it. With
  // entries 1, 2 and a 3 that undoes 2, entry 2 gets undoneBy 3. Numbers no longer in the list,
  // such as pruned ones, are passed over.
  for (HistoryEntry& e : list) {
    for (const std::uint64_t undone : e.undoes) {
      const auto found = bySequence.find(undone);
      if (found != bySequence.end()) found->second->undoneBy = e.sequence;
    }
    bySequence[e.sequence] = &e;
  }
  return list;
}

// With entries 1, 2 and a 3 that undoes 2, only 1 is left: 2 has undoneBy set and 3 has a
// non-empty undoes.
std::vector<HistoryEntry> History::undoable() const {
  std::vector<HistoryEntry> all = entries();
  std::vector<HistoryEntry> live;
  // An undo is no step of its own to walk back: undo, undo walks back two.
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if (it->undoneBy == 0 && it->undoes.empty()) live.push_back(*it);
  return live;
}

std::vector<Snapshot> History::snapshots() const {
  std::vector<Snapshot> list;
  for (const Numbered& item : numberedItems(folder_ + "snapshots", false)) list.push_back(readSnapshot(item));
  return list;
}

// Goes by names alone, so an entry that cannot be read still occupies its number. An empty history
// starts at 1, which leaves 0 free to mean "none" in undoneBy.
std::uint64_t History::nextSequence() const {
  std::uint64_t highest = 0;
  std::error_code ec;
  for (const char* sub : {"entries", "snapshots"}) {
    for (fs::directory_iterator it(rt::toFsPath(folder_ + sub), ec), end; !ec && it != end; it.increment(ec)) {
      if (const auto n = leadingNumber(rt::fromFsPath(it->path().filename()), 6)) highest = std::max(highest, *n);
    }
  }
  return highest + 1;
}

std::optional<SlotState> History::lastKnownState() const {
  // Only the newest of each is read: this runs before every change.
  const std::vector<Numbered> entryItems = numberedItems(folder_ + "entries", true);
  const std::vector<Numbered> snapshotItems = numberedItems(folder_ + "snapshots", false);
  std::optional<HistoryEntry> newestEntry;
  // Goes back past entries that are unreadable or not committed and stops at the first good one,
  // so usually one journal is read.
  for (auto it = entryItems.rbegin(); it != entryItems.rend() && !newestEntry; ++it) newestEntry = readEntry(*it);
  // A snapshot numbered k was taken before entry k: the entry is newer.
  if (!snapshotItems.empty() && (!newestEntry || snapshotItems.back().sequence > newestEntry->sequence))
    return readSnapshot(snapshotItems.back()).source;
  // Equal numbers end up here: with snapshot 7 and entry 7 the entry's state counts, while
  // snapshot 8 would have been chosen over entry 7.
  if (newestEntry) return newestEntry->after;
  return std::nullopt;
}

Snapshot History::takeSnapshot(std::uint64_t sequence, std::int64_t time, const std::string& reason) const {
  const std::string temporary =
      folder_ + ".tmp-" + std::to_string(rt::currentProcessId()) + "-snapshot" + directorySeparator();
  std::error_code ec;
  // Clears what an earlier process with the same number may have left, so no old file gets into
  // this snapshot.
  fs::remove_all(rt::toFsPath(temporary), ec);
  fs::create_directory(rt::toFsPath(temporary), ec);
  if (ec) throw SnapshotFailed("cannot create " + temporary + ": " + ec.message());
  // Removes the temporary folder and always throws, so no code after a call to it runs.
  // SnapshotFailed is not an IoError, so the catch below lets it through when it is thrown inside
  // the try.
  const auto giveUp = [&](const std::string& why) {
    std::error_code ignored;
    fs::remove_all(rt::toFsPath(temporary), ignored);
    throw SnapshotFailed(why);
  };
  std::string manifest = "fieldbook snapshot 1\norigin=" + slot_.directory + "\nkey=" + slot_.key +
                         "\nslot=" + std::to_string(slot_.slot) + "\nsequence=" + std::to_string(sequence) +
                         "\ntime=" + std::to_string(time) + "\nreason=" + reason + "\n";
  SlotState state;
  try {
    // The stamps are taken before the first copy. They serve as the reference for the change check
    // after each copy and are stored as the snapshot's source state.
    state = slotState(slot_);
    int copied = 0;
    const std::vector<std::string> names = slotGameFileNames(slot_.slot);
    for (std::size_t i = 0; i < names.size(); ++i) {
      const rt::FileStamp& stamp = state.files[i];
      // A missing file is recorded and does not fail the snapshot, as long as at least one other
      // file is copied.
      if (!stamp.exists) {
        manifest += "missing=" + names[i] + "\n";
        continue;
      }
      const std::string source = rt::matchFileNameCase(slot_.directory + names[i]);
      if (!stamp.regular) giveUp(source + " is not a regular file");
      rt::ContentHash hash;
      rt::AppendFile copy(temporary + names[i]);
      const std::uint64_t length = hashFile(source, hash, &copy);
      copy.sync();
      copy.close();
      // The file must not have changed while it was copied, and the copy
      // must hold every byte (its hash is checked before it is restored).
      if (length != stamp.size || !(rt::fileStamp(source) == stamp)) giveUp(source + " changed while it was copied");
      if (rt::fileStamp(temporary + names[i]).size != length) giveUp("the copy of " + source + " is incomplete");
      manifest += "file=" + names[i] + "," + std::to_string(length) + "," + hex(hash.value()) + "\n";
      ++copied;
    }
    if (copied == 0) giveUp("slot " + std::to_string(slot_.slot) + " has no game files in " + slot_.directory);
    manifest += "state=" + state.text() + "\n";
    // The manifest can only be written now, since it holds the length and hash of each copy.
    writeTextFile(temporary + "manifest", manifest);
    // The temporary folder is synced before the rename, so the final name should not appear on
    // disk ahead of the files in it.
    rt::syncDirectory(temporary);
    const std::string name = sequenceText(sequence) + "-" + stampText(time);
    const std::string folder = folder_ + "snapshots" + directorySeparator() + name;
    // Drops the trailing separator, as the rename needs the folder's own path. Source and target
    // both lie under folder_.
    rt::renameFile(temporary.substr(0, temporary.size() - 1), folder);
    rt::syncDirectory(folder_ + "snapshots");
    Snapshot s{sequence, time, name, withTrailingBackslash(folder), reason, state, 0};
    s.bytes = folderBytes(rt::toFsPath(folder));
    return s;
  } catch (const rt::IoError& error) {
    // Codes from systemErrorBase up are reported in the system's words when there are any, others
    // by what(). A full disk gets one fixed wording.
    std::string why = error.path().empty() ? std::string() : error.path() + ": ";
    why += error.code() >= rt::io_code::systemErrorBase && !error.systemText().empty() ? error.systemText()
                                                                                       : std::string(error.what());
    if (error.code() == rt::io_code::diskFull) why = error.path() + ": No space left on device";
    giveUp(why);
  }
  return {};
}

std::string History::checkSnapshot(const Snapshot& snapshot) const {
  std::map<std::string, std::string> manifest;
  try {
    manifest = keyValues(readTextFile(snapshot.directory + "manifest"));
  } catch (const rt::IoError&) {
    return "it has no manifest";
  }
  if (manifest["key"] != slot_.key) return "it is a snapshot of another savegame slot (" + manifest["origin"] + ")";
  std::size_t files = 0;
  // Read line by line because keyValues would keep only the last of the "file=" lines.
  for (const std::string& line : split(readTextFile(snapshot.directory + "manifest"), '\n')) {
    if (line.rfind("file=", 0) != 0) continue;
    const std::vector<std::string> fields = split(line.substr(5), ',');
    // A line must give name, length and hash, as takeSnapshot writes them; an empty field is
    // dropped by split and so is caught here too.
    if (fields.size() != 3) return "its manifest is damaged";
    const std::string path = snapshot.directory + fields[0];
    const rt::FileStamp stamp = rt::fileStamp(path);
    if (!stamp.exists) return fields[0] + " is missing";
    if (!stamp.regular) return fields[0] + " is not a regular file";
    // The cheap size test comes first, so the file is read and hashed only when its length is
    // right.
    if (std::to_string(stamp.size) != fields[1])
      return fields[0] + " has " + std::to_string(stamp.size) + " bytes, not " + fields[1];
    rt::ContentHash hash;
    hashFile(path, hash);
    if (hex(hash.value()) != fields[2]) return fields[0] + " does not hold the bytes that were copied";
    ++files;
  }
  // Without this, a manifest with no "file=" lines would pass, since the loop would have checked
  // nothing.
  return files == 0 ? "its manifest names no files" : std::string();
}

// Failures are ignored, so the folder may still be there afterwards; the caller is not told.
void History::removeSnapshot(const Snapshot& snapshot) const noexcept {
  std::error_code ignored;
  fs::remove_all(rt::toFsPath(snapshot.directory), ignored);
}

void History::prune(std::int64_t now, const HistoryLimits& limits, const std::set<std::uint64_t>& keep) const {
  // Entries and snapshots in one form, so that one sorted list can be weighed against one budget.
  struct Item {
    std::uint64_t sequence;
    bool snapshot;
    std::int64_t time;
    std::uint64_t bytes;
    std::string path;
    bool removed = false;
  };
  // From names and stamps alone, without reading a file: this runs after
  // every change. An item's time is when it was written.
  std::vector<Item> items;
  for (const Numbered& e : numberedItems(folder_ + "entries", true)) {
    const rt::FileStamp stamp = rt::fileStamp(e.path);
    // Stamps are in nanoseconds and the limits in seconds, hence the division.
    items.push_back({e.sequence, false, stamp.modified / 1'000'000'000, stamp.size, e.path});
  }
  for (const Numbered& s : numberedItems(folder_ + "snapshots", false)) {
    const rt::FileStamp manifest = rt::fileStamp(s.path + directorySeparator() + "manifest");
    items.push_back({s.sequence, true, manifest.modified / 1'000'000'000, folderBytes(rt::toFsPath(s.path)), s.path});
  }
  // Oldest first; the snapshot numbered k comes before entry k.
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    return a.sequence != b.sequence ? a.sequence < b.sequence : a.snapshot > b.snapshot;
  });
  std::uint64_t total = 0;
  for (const Item& i : items) total += i.bytes;
  // Returns a pointer into items, compared by address below, so the vector must not be changed in
  // size or order after this.
  const auto newest = [&](bool snapshot) {
    for (auto it = items.rbegin(); it != items.rend(); ++it)
      if (it->snapshot == snapshot) return &*it;
    return static_cast<Item*>(nullptr);
  };
  const Item* newestEntry = newest(false);
  const Item* newestSnapshot = newest(true);
  // A snapshot is the way back for the entries after it, up to the next one.
  const auto backsAKeptEntry = [&](std::size_t at) {
    for (std::size_t j = at + 1; j < items.size() && !items[j].snapshot; ++j)
      if (!items[j].removed) return true;
    return false;
  };
  // Two passes, because a snapshot is met before the entries it backs. Take snapshot 5, entries 5
  // and 6, snapshot 7 and entry 7, all too old: the first pass spares snapshot 5 and removes
  // entries 5 and 6, and the second can then remove snapshot 5. Snapshot 7 and entry 7 stay as the
  // newest.
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t at = 0; at < items.size(); ++at) {
      Item& item = items[at];
      // keep goes by number alone, so it holds both the entry and the snapshot of that number. The
      // removed test stops the second pass from subtracting an item's bytes twice.
      if (item.removed || &item == newestEntry || &item == newestSnapshot || keep.count(item.sequence)) continue;
      const bool tooOld = now - item.time > limits.keepSeconds;  // a clock gone back makes nothing old
      // Age alone is enough to remove an item, even within the budget. A younger one goes only
      // while the total is too high: with a budget of 200 and a total of 230, removing 40 leaves
      // 190 and ends it.
      if (!tooOld && total <= limits.budgetBytes) continue;
      if (item.snapshot && backsAKeptEntry(at)) continue;
      std::error_code ignored;
      fs::remove_all(rt::toFsPath(item.path), ignored);
      item.removed = true;
      total -= item.bytes;
    }
  }
}

void History::removeDebris() const noexcept {
  std::error_code ec;
  for (fs::directory_iterator it(rt::toFsPath(folder_), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = rt::fromFsPath(it->path().filename());
    if (name.rfind(".tmp-", 0) != 0) continue;
    // The number lies between ".tmp-", which is 5 characters long, and the next '-': in
    // ".tmp-123-snapshot" that '-' is at 8, so 3 characters are taken and give 123.
    const int pid = static_cast<int>(toInt(name.substr(5, name.find('-', 5) - 5)));
    // A temporary of this process or of another running one may still be in use, so it stays.
    if (pid == rt::currentProcessId() || rt::processRunning(pid)) continue;
    std::error_code ignored;
    fs::remove_all(it->path(), ignored);
  }
}

}  // namespace fb
