#pragma once
/// @file
/// The rollback journal of one writing operation, on disk.
///
/// Before a byte of a game file changes, the bytes it replaces (and the
/// length the file had) are in the journal, and the journal is synced; so a
/// kill or a power cut at any moment leaves either a journal that puts the
/// old bytes back, or none because nothing had changed yet. The operation
/// commits by renaming its journal into the slot's history, where it stays
/// as the exact undo of that run.
///
/// The file: "FBJOURN1", then records, each a u32 payload length, a type
/// byte, the payload and a u32 checksum of type and payload (little-endian).
/// A record cut short or with a wrong checksum ends the journal: it was being
/// appended when the process stopped, so the write it announced never began.

#include "runtime/ByteFile.h"
#include "runtime/SystemFiles.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace fb {

/// Texts an operation records about itself (key, value); values hold no new line.
using JournalInfo = std::map<std::string, std::string>;

/// A journal read back.
struct JournalContents {
  struct File {
    std::string path;
    std::uint64_t oldLength;
  };
  /// One change in the order it was made: the old bytes at offset (a
  /// truncation cut them; a held byte is one byte).
  struct Change {
    std::uint32_t file;
    std::uint64_t offset;
    std::vector<std::uint8_t> oldBytes;
  };
  std::vector<File> files;
  std::vector<Change> changes;
  JournalInfo info;    ///< the header's texts
  JournalInfo commit;  ///< the commit's texts; empty when not committed
  bool committed = false;
  std::uint64_t bytes = 0;  ///< the journal file's length
};

/// Reads journal @p path. Throws rt::IoError when it cannot be read, and
/// std::runtime_error when it is not a journal.
JournalContents readJournal(const std::string& path);

/// Reads only the header and commit texts of @p path (an entry of the
/// history), without keeping the old bytes. Throws as readJournal.
JournalContents readJournalInfo(const std::string& path);

/// Puts the old bytes of @p journal back, newest change first, then gives
/// each file its old length. A file that cannot be put back does not keep the
/// others from it; the first failure is thrown at the end (rt::IoError).
/// Written through rt::ByteFile: inside a writing operation the writes are
/// journaled themselves (an undo), outside it they are not (a roll-back).
void playBack(const JournalContents& journal);

/// Records, as rt::WriteObserver, every change of the running operation into
/// a new journal file, which is made at the first write that changes a byte.
class JournalWriter : public rt::WriteObserver {
public:
  /// @p path: where the journal is made. @p beforeFirstChange runs just
  /// before that (the snapshot of the slot, when one is due) and gives texts
  /// the header adds to @p info; what it throws goes on, and nothing is
  /// written then.
  JournalWriter(std::string path, JournalInfo info, std::function<JournalInfo()> beforeFirstChange);
  ~JournalWriter() override;

  /// Whether a change was recorded (and the journal file made).
  bool started() const noexcept { return file_ != nullptr; }
  /// The paths of the files changed.
  std::vector<std::string> changedFiles() const;

  /// Makes every note durable, appends the commit texts, syncs the changed
  /// files and the journal, then renames the journal to @p entryPath. Throws
  /// rt::IoError; the journal then stays, to be played back.
  void commit(const JournalInfo& commitInfo, const std::string& entryPath);
  /// Closes the journal file without committing it (it stays for playBack).
  void abandon() noexcept;

  // rt::WriteObserver
  std::uint32_t fileOf(const std::string& path, std::uint64_t oldLength) override;
  void beforeWrite(std::uint32_t file, std::uint64_t offset, std::span<const std::uint8_t> oldBytes,
                   std::span<const std::uint8_t> newBytes) override;
  void beforeResize(std::uint32_t file, std::uint64_t length, std::span<const std::uint8_t> cutBytes) override;
  void beforeHeldWrites(std::uint32_t file, std::span<const rt::ReplacedByte> replaced) override;
  void beforeSystemWrite() override;

private:
  struct File {
    std::string path;
    std::uint64_t oldLength;
    bool recorded = false;  ///< its file record is in the journal
  };
  void start();
  void noteFile(std::uint32_t file);
  void record(std::uint8_t type, std::span<const std::uint8_t> payload);
  void flushNotes();

  std::string path_;
  JournalInfo info_;
  std::function<JournalInfo()> beforeFirstChange_;
  std::vector<File> files_;
  std::unique_ptr<rt::AppendFile> file_;
  std::vector<std::uint8_t> notes_;  ///< records not yet appended
  bool unsynced_ = false;
};

}  // namespace fb
