#include "savegame/WriteSession.h"

#include "runtime/ByteFile.h"
#include "runtime/IoError.h"
#include "runtime/Utf8Path.h"
#include "savegame/Backups.h"
#include "savegame/SlotLock.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace fb {

namespace {

// ---------------------------------------------------------------------------
// The undo journal

/// Every write of the running operation with the bytes it replaced, and the
/// length each file had before its first write, kept so that a write costs
/// no allocation of its own:
/// - a write's replaced bytes lie back to back with those of the writes
///   before it in one buffer, and the write is a fixed-size entry; a write
///   that goes on where the one before it in the same file ended extends that
///   entry (a field written byte by byte is one entry);
/// - the held one-byte writes of a repair come a few hundred at a time, each
///   with its place: they are kept as they come, as one entry for each lot.
class Journal : public rt::WriteObserver {
public:
  Journal() : buffers_(std::move(t_spareBuffers)) {
    buffers_.entries.clear();
    buffers_.oldBytes.clear();
    buffers_.heldBytes.clear();
  }
  ~Journal() override {
    // Kept for the next operation unless they grew large: memory the
    // system hands out anew is slow to fill, a repair's first write
    // notes tens of thousands of bytes, and most operations write a few.
    constexpr std::size_t keptAtMost = 1024 * 1024;
    if (buffers_.entries.capacity() * sizeof(Entry) + buffers_.oldBytes.capacity() +
            buffers_.heldBytes.capacity() * sizeof(rt::ReplacedByte) <=
        keptAtMost)
      t_spareBuffers = std::move(buffers_);
  }
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;

  std::uint32_t fileOf(const std::string& path, std::uint64_t oldLength) override {
    for (std::uint32_t i = 0; i < files_.size(); ++i)
      if (files_[i].path == path) return i;
    files_.push_back({path, oldLength});
    return static_cast<std::uint32_t>(files_.size() - 1);
  }

  void beforeWrite(std::uint32_t file, std::uint64_t offset, std::span<const std::uint8_t> oldBytes) override {
    if (oldBytes.empty()) return;  // nothing to put back; the old length is noted
    if (!buffers_.entries.empty()) {
      Entry& last = buffers_.entries.back();
      if (!last.heldBytes && last.file == file && last.offset + last.length == offset &&
          oldBytes.size() <= UINT32_MAX - last.length) {
        last.length += static_cast<std::uint32_t>(oldBytes.size());
        buffers_.oldBytes.insert(buffers_.oldBytes.end(), oldBytes.begin(), oldBytes.end());
        return;
      }
    }
    // A truncation can cut more than an entry's 32-bit length holds.
    for (std::uint64_t done = 0; done < oldBytes.size();) {
      const auto length = static_cast<std::uint32_t>(std::min<std::uint64_t>(oldBytes.size() - done, UINT32_MAX));
      buffers_.entries.push_back({offset + done, length, file, false});
      buffers_.oldBytes.insert(buffers_.oldBytes.end(), oldBytes.begin() + static_cast<std::ptrdiff_t>(done),
                               oldBytes.begin() + static_cast<std::ptrdiff_t>(done + length));
      done += length;
    }
  }

  void beforeHeldWrites(std::uint32_t file, std::span<const rt::ReplacedByte> replaced) override {
    if (replaced.empty()) return;
    buffers_.entries.push_back({0, static_cast<std::uint32_t>(replaced.size()), file, true});
    buffers_.heldBytes.insert(buffers_.heldBytes.end(), replaced.begin(), replaced.end());
  }

  /// Puts every replaced byte back, newest first, then gives each file its
  /// old length. Throws rt::IoError when a file cannot be put back.
  /// A file that cannot be put back does not keep the others from it; the
  /// first such failure is thrown at the end.
  void playBack() const {
    std::optional<rt::IoError> failure;
    // In the order of the file names, as the files were put back before.
    std::vector<std::uint32_t> order(files_.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [this](std::uint32_t a, std::uint32_t b) { return files_[a].path < files_[b].path; });
    for (const std::uint32_t f : order) {
      try {
        rt::ByteFile file(files_[f].path, rt::ByteFile::Mode::ReadWrite);
        file.allowGrowth();  // a truncation is undone by writing the cut bytes back
        // Each entry's bytes lie just before those of the entry after it.
        std::size_t oldBytesEnd = buffers_.oldBytes.size();
        std::size_t heldBytesEnd = buffers_.heldBytes.size();
        for (auto it = buffers_.entries.rbegin(); it != buffers_.entries.rend(); ++it) {
          if (it->heldBytes) {
            heldBytesEnd -= it->length;
            if (it->file != f) continue;
            for (std::size_t i = heldBytesEnd + it->length; i-- > heldBytesEnd;) {
              file.seek(buffers_.heldBytes[i].offset());
              file.writeU8(buffers_.heldBytes[i].old());
            }
          } else {
            oldBytesEnd -= it->length;
            if (it->file != f) continue;
            file.seek(it->offset);
            file.write({buffers_.oldBytes.data() + oldBytesEnd, it->length});
          }
        }
        if (file.size() != files_[f].oldLength) file.truncate(files_[f].oldLength);
        file.close();
      } catch (const rt::IoError& error) {
        if (!failure) failure = error;
      }
    }
    if (failure) throw *failure;
  }

private:
  /// One write at @p offset, whose @p length old bytes follow those of the
  /// entries before it in Buffers::oldBytes; or, with heldBytes, a lot of
  /// @p length held one-byte writes in Buffers::heldBytes, following those of
  /// the lots before.
  struct Entry {
    std::uint64_t offset;
    std::uint32_t length;
    std::uint32_t file : 31;  ///< index into files_
    bool heldBytes : 1;
  };
  struct File {
    std::string path;
    std::uint64_t oldLength;
  };

  struct Buffers {
    std::vector<Entry> entries;
    std::vector<std::uint8_t> oldBytes;
    std::vector<rt::ReplacedByte> heldBytes;
  };
  static thread_local Buffers t_spareBuffers;

  Buffers buffers_;
  std::vector<File> files_;
};

thread_local Journal::Buffers Journal::t_spareBuffers;

bool g_sessionRunning = false;

std::set<std::pair<std::string, int>>& slotsBackedUp() {
  static std::set<std::pair<std::string, int>> slots;
  return slots;
}

/// The key of a slot for "backed up in this run": its directory as the
/// system knows it, so two spellings of one directory are one slot.
std::pair<std::string, int> slotKey(const SlotId& id) {
#ifndef _WIN32
  // Its device and inode: one look at the directory, not one per component.
  struct stat status {};
  if (::stat(id.directory.c_str(), &status) == 0)
    return {std::to_string(status.st_dev) + ':' + std::to_string(status.st_ino), id.slot};
#endif
  std::error_code ec;
  const std::filesystem::path dir = rt::toFsPath(id.directory);
  const auto canonical = std::filesystem::weakly_canonical(dir, ec);
  return {rt::fromFsPath(ec ? dir : canonical), id.slot};
}

void backUpOnce(const SlotId& id) {
  const auto key = slotKey(id);
  if (slotsBackedUp().count(key)) return;
  const std::string root = writeSettings().backupRoot.empty() ? defaultBackupRoot() : writeSettings().backupRoot;
  try {
    makeBackup(root, id.directory, id.slot);
  } catch (const BackupFailed& failed) {
    throw WriteRefused("No backup of savegame " + std::to_string(id.slot) + " could be made in " + root + " (" +
                       failed.what() + "). Nothing was written.");
  }
  slotsBackedUp().insert(key);
}

/// Clears the running flag and the observer however the operation ends.
class SessionScope {
public:
  explicit SessionScope(Journal& journal)
      : previous_(rt::setWriteObserver(&journal)), wasRunning_(std::exchange(g_sessionRunning, true)) {}
  ~SessionScope() {
    rt::setWriteObserver(previous_);
    g_sessionRunning = wasRunning_;
  }
  SessionScope(const SessionScope&) = delete;
  SessionScope& operator=(const SessionScope&) = delete;

  void detach() { rt::setWriteObserver(previous_); }

private:
  rt::WriteObserver* previous_;
  bool wasRunning_;
};

}  // namespace

WriteSettings& writeSettings() {
  static WriteSettings settings;
  return settings;
}

void forgetBackupsOfThisRun() { slotsBackedUp().clear(); }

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

void runWrite(const SavegameFiles& files, const std::vector<std::string>& written, const std::function<void()>& write,
              Writes writes) {
  // A scratch copy inside another operation keeps a journal of its own: its
  // files are thrown away before the outer operation could need them back.
  if (g_sessionRunning && writes != Writes::ScratchCopy) {
    write();
    return;
  }
  const SlotId id = written.empty() ? slotOf(files) : slotOf(written.front());
  const SlotLock lock(id.directory, id.slot, writeSettings().lockWait, writeSettings().lockWaitFeedback);
  for (const std::string& path : written) {
    rt::ByteFile probe(path, rt::ByteFile::Mode::ReadWrite);
    probe.close();
  }
  if (writes == Writes::IndexFiles) {
    write();
    return;
  }
  if (writes == Writes::GameFiles) backUpOnce(id);
  // (A scratch copy has no backup; its files are thrown away anyway.)

  Journal journal;
  SessionScope scope(journal);
  try {
    write();
  } catch (const std::exception& failure) {
    scope.detach();
    try {
      journal.playBack();
    } catch (const rt::IoError& notPutBack) {
      throw WriteIncomplete(std::string(failure.what()) + ". The bytes written before could not be put back (" +
                            notPutBack.path() + ": " + notPutBack.what() +
                            "); the backup made before this run's first write holds savegame " +
                            std::to_string(id.slot) + " as it was.");
    }
    throw;
  }
}

}  // namespace fb
